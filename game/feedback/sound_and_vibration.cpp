#include "game/feedback/sound_and_vibration.h"

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <string>
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"

#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/music_loop.h"
#include "engine/platform/audio/sound_effect.h"
#include "engine/platform/haptics/haptics_device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "game/components/enemy_kind.h"
#include "game/components/level_component.h"
#include "game/components/player_component.h"

namespace {

// Footsteps while the character runs: one every this many seconds.
constexpr float kStepSeconds = 0.27f;
constexpr float kStepGain = 0.35f;
// Less than this many world units a frame is standing still; more than the longest a run covers
// in a frame (6.5 units a second, a long frame of 1/10 s) is the character being placed, as the
// level starts, not a step.
constexpr float kRunningDistance = 0.001f;
constexpr float kPlacedDistance = 1.0f;
// Being caught: the thud, then the sting a moment later.
constexpr float kStingDelay = 0.12f;
// The hole shows a moment after its loop closes.
constexpr float kHoleOpenDelay = 0.09f;
// Drops of one frame are heard one after another rather than as one loud note.
constexpr float kDropSpacing = 0.07f;
// Each further drop of a loop sounds a whole tone higher, up to an octave and a half.
constexpr int kDropPitchSteps = 9;
constexpr float kDropSemitonesPerStep = 2;
// The failure tune follows the caught sting as it ends, a little overlapped.
constexpr float kFailOverlap = 0.05f;
// Levels per look of the ground.
constexpr int kLevelsPerLook = 10;

// The record of the level being played: the newest active object of the scene that carries one
// (the level templates stay inactive; the placed copy is the last made). Null when none does.
const LevelComponent* LevelPlayedIn(const engine::Scene& scene) {
  const LevelComponent* found = nullptr;
  for (const auto& object : scene.objects()) {
    const auto* entity = object->GetComponent<RuvoUtility::EntityComponent>();
    if (entity == nullptr || !object->activeInHierarchy()) {
      continue;
    }
    for (const auto& record : entity->components) {
      if (const auto* level = dynamic_cast<const LevelComponent*>(record.get())) {
        found = level;
      }
    }
  }
  return found;
}

engine::SoundClip LoadMusic(engine::ContentStore& content, const char* path, int sampleRate) {
  const std::string file = std::string("assets/") + path + ".json";
  if (!std::filesystem::exists(content.contentRoot() / file)) {
    return {};
  }
  auto* loop = dynamic_cast<engine::MusicLoop*>(content.LoadAsset(path));
  if (loop == nullptr) {
    throw engine::ContentError(file, "type", "expected \"MusicLoop\"");
  }
  if (engine::MusicLoopProblem problem = engine::CheckMusicLoop(*loop)) {
    throw engine::ContentError(file, problem.jsonPath, problem.problem);
  }
  return engine::RenderMusicLoop(*loop, sampleRate);
}

// The clear's fanfare waits for the winning drop to be heard.
constexpr float kClearDelay = 0.45f;

}  // namespace

SoundAndVibration::SoundAndVibration(engine::ContentStore& content, engine::UiSystem* ui,
                                     const FeedbackSwitches& switches)
    : content_(content),
      mixer_(std::make_unique<engine::Mixer>(kSampleRate)),
      sounds_(content, kSampleRate),
      switches_(switches) {
  for (size_t i = 0; i < kMusicPaths.size(); ++i) {
    music_[i] = LoadMusic(content, kMusicPaths[i], kSampleRate);
  }
  if (ui != nullptr) {
    clicks_ = ui->onAnyClick.Subscribe([this] { Play(SoundCue::UiTap); });
  }
}

SoundAndVibration::~SoundAndVibration() = default;

size_t SoundAndVibration::MusicOfLevel(int level) {
  return static_cast<size_t>(std::max(level - 1, 0) / kLevelsPerLook) % kMusicPaths.size();
}

void SoundAndVibration::SetMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void SoundAndVibration::UpdateMusic() {
  // The music plays while a level is being played, from the character's first run (the start
  // screen stays quiet); it stops at the catch and at the end so
  // the sting and the tunes stand alone.
  const bool playing =
      inLevel_ && playStarted_ && switches_.sound && !caught_ && !over_ && musicVolume_ > 0;
  const engine::SoundClip& clip = music_[levelMusic_];
  mixer_->SetMusic(playing && !clip.samples.empty() ? &clip : nullptr, musicVolume_);
}

void SoundAndVibration::Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) {
  subscriptions.Add(
      level.events.onGenerateHole.Subscribe(this, &SoundAndVibration::OnGenerateHole));
  subscriptions.Add(level.events.onDropObj.Subscribe(this, &SoundAndVibration::OnDropObj));
  subscriptions.Add(
      level.events.onTriggerEnter.Subscribe(this, &SoundAndVibration::OnTriggerEnter));
  subscriptions.Add(level.events.onGameCleared.Subscribe(this, &SoundAndVibration::OnGameCleared));
  subscriptions.Add(level.events.onAddEntity.Subscribe(this, &SoundAndVibration::OnAddEntity));
  subscriptions.Add(level.events.onEnemySpotted.Subscribe(this, &SoundAndVibration::OnEnemyCry));
  subscriptions.Add(level.events.onEnemyHop.Subscribe(this, &SoundAndVibration::OnEnemyCry));
  player_ = &level.player;
  playerData_ = level.playerData;
  lastPlayerPosition_ = player_->position();
  stepTimer_ = 0;
  lastGauge_ = playerData_ != nullptr ? playerData_->specialCutGauge : 0;
  caught_ = false;
  over_ = false;
  ending_ = Ending::None;
  dropsThisLoop_ = 0;
  pendingDrops_ = 0;
  scheduledCount_ = 0;
  inLevel_ = true;
  playStarted_ = false;
}

void SoundAndVibration::Leave() {
  inLevel_ = false;
  mixer_->SetMusic(nullptr, 0);
  player_ = nullptr;
  playerData_ = nullptr;
}

void SoundAndVibration::Update(float deltaTime) {
  UpdateMusic();
  if (player_ == nullptr) {
    return;
  }
  UpdateRunning(deltaTime);
  UpdateGauge();
  PlayDrops();
  PlayEnding();
  PlayScheduled(deltaTime);
}

void SoundAndVibration::UpdateRunning(float deltaTime) {
  const engine::Vec3 now = player_->position();
  const float dx = now.x - lastPlayerPosition_.x;
  const float dz = now.z - lastPlayerPosition_.z;
  lastPlayerPosition_ = now;
  const float moved2 = dx * dx + dz * dz;
  if (over_ || caught_ || moved2 < kRunningDistance * kRunningDistance ||
      moved2 > kPlacedDistance * kPlacedDistance) {
    stepTimer_ = 0;  // the first step of the next run comes at once
    return;
  }
  if (!playStarted_) {
    // The level is placed by the time the character runs: its number picks the music, once.
    playStarted_ = true;
    const LevelComponent* record = LevelPlayedIn(player_->gameObject()->scene());
    levelMusic_ = MusicOfLevel(record != nullptr ? record->level : 1);
  }
  stepTimer_ -= deltaTime;
  if (stepTimer_ <= 0) {
    stepTimer_ += kStepSeconds;
    Play(SoundCue::RunStep, kStepGain);
  }
}

void SoundAndVibration::UpdateGauge() {
  if (playerData_ == nullptr) {
    return;
  }
  const int gauge = playerData_->specialCutGauge;
  if (lastGauge_ < PlayerComponent::kGaugeFull && gauge >= PlayerComponent::kGaugeFull) {
    Play(SoundCue::GaugeFull);
  } else if (lastGauge_ >= PlayerComponent::kGaugeFull && gauge < lastGauge_) {
    Play(SoundCue::SpecialCut);
  }
  lastGauge_ = gauge;
}

void SoundAndVibration::PlayDrops() {
  if (pendingDrops_ == 0) {
    return;
  }
  for (int i = 0; i < pendingDrops_; ++i) {
    const int step = std::min(dropsThisLoop_, kDropPitchSteps);
    const float rate = std::pow(2.0f, step * kDropSemitonesPerStep / 12.0f);
    Play(SoundCue::Drop, 1, rate, static_cast<float>(i) * kDropSpacing);
    ++dropsThisLoop_;
  }
  pendingDrops_ = 0;
  // Several drops in one loop deserve more than one.
  if (dropsThisLoop_ >= 2) {
    Rumble(0.7f, 90);
  } else {
    Rumble(0.35f, 40);
  }
}

void SoundAndVibration::PlayEnding() {
  if (ending_ == Ending::Cleared) {
    Play(SoundCue::Clear, 1, 1, kClearDelay);
    Rumble(1.0f, 250);
  } else if (ending_ == Ending::Failed && !caught_) {
    Play(SoundCue::Fail);  // a failure without a catch; after one, the tune is already on
  }
  ending_ = Ending::None;
}

void SoundAndVibration::PlayScheduled(float deltaTime) {
  // Backwards, so that removing an entry by moving the last one into its place skips nothing.
  for (int i = scheduledCount_ - 1; i >= 0; --i) {
    ScheduledCue& entry = scheduled_[static_cast<size_t>(i)];
    entry.delay -= deltaTime;
    if (entry.delay <= 0) {
      mixer_->Play(sounds_.clip(entry.cue), entry.gain, entry.rate);
      entry = scheduled_[static_cast<size_t>(--scheduledCount_)];
    }
  }
}

void SoundAndVibration::Play(SoundCue cue, float gain, float rate, float delay) {
  if (!switches_.sound) {
    return;
  }
  if (delay <= 0) {
    mixer_->Play(sounds_.clip(cue), gain, rate);
    return;
  }
  if (scheduledCount_ < static_cast<int>(scheduled_.size())) {
    scheduled_[static_cast<size_t>(scheduledCount_++)] = ScheduledCue{cue, gain, rate, delay};
  }
}

void SoundAndVibration::Rumble(float strength, unsigned milliseconds) {
  if (haptics_ != nullptr && switches_.haptics) {
    haptics_->Rumble(strength, milliseconds);
  }
}

void SoundAndVibration::OnGenerateHole(const std::vector<engine::Vec3>& /*outline*/) {
  dropsThisLoop_ = 0;
  Play(SoundCue::LoopClose);
  Play(SoundCue::HoleOpen, 1, 1, kHoleOpenDelay);
}

void SoundAndVibration::OnDropObj(RuvoUtility::Entity* entity) {
  if (entity != nullptr) {
    ++pendingDrops_;
  }
}

void SoundAndVibration::OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other) {
  if (caught_ || over_ || CatchingEnemy(owner, other) == nullptr) {
    return;
  }
  caught_ = true;
  Play(SoundCue::Drop, 1, 0.5f);  // a low thud
  Play(SoundCue::Caught, 1, 1, kStingDelay);
  // The sting leads into the failure tune: it starts as the sting ends.
  const float stingEnd = kStingDelay + sounds_.clip(SoundCue::Caught).seconds();
  Play(SoundCue::Fail, 1, 1, std::max(stingEnd - kFailOverlap, kStingDelay + 0.01f));
  Rumble(0.8f, 150);
}

void SoundAndVibration::OnGameCleared(bool isResult) {
  // The winning drop is raised in the same call; its sound comes first (PlayEnding).
  over_ = true;
  ending_ = isResult ? Ending::Cleared : Ending::Failed;
}

void SoundAndVibration::OnAddEntity(RuvoUtility::Entity* entity) {
  const EnemyKind* kind = entity != nullptr ? entity->GetComponent<EnemyKind>() : nullptr;
  if (kind == nullptr || kind->sound.empty() || kindSounds_.contains(kind->sound)) {
    return;
  }
  const std::string file = "assets/" + kind->sound + ".json";
  auto* effect = dynamic_cast<engine::SoundEffect*>(content_.LoadAsset(kind->sound));
  if (effect == nullptr) {
    throw engine::ContentError(file, "type", "expected \"SoundEffect\"");
  }
  if (engine::SoundEffectProblem problem = engine::CheckSoundEffect(*effect)) {
    throw engine::ContentError(file, problem.jsonPath, problem.problem);
  }
  const auto seed = static_cast<unsigned>(kSoundCueCount + kindSounds_.size() + 1);
  kindSounds_.emplace(kind->sound, engine::Synthesize(*effect, kSampleRate, seed));
}

void SoundAndVibration::OnEnemyCry(RuvoUtility::Entity* enemy) {
  const EnemyKind* kind = enemy->GetComponent<EnemyKind>();
  if (kind == nullptr || !switches_.sound) {
    return;
  }
  if (auto clip = kindSounds_.find(kind->sound); clip != kindSounds_.end()) {
    mixer_->Play(clip->second, 1, 1);
  }
}
