#include "game/feedback/sound_and_vibration.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/sound_effect.h"
#include "engine/platform/haptics/haptics_device.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_system.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"
#include "game/components/enemy_kind.h"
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
// The clear's fanfare waits for the winning drop to be heard.
constexpr float kClearDelay = 0.45f;

}  // namespace

SoundAndVibration::SoundAndVibration(engine::ContentStore& content, engine::UiSystem* ui,
                                     const FeedbackSwitches& switches)
    : content_(content),
      mixer_(std::make_unique<engine::Mixer>(kSampleRate)),
      sounds_(content, kSampleRate),
      switches_(switches) {
  if (ui != nullptr) {
    clicks_ = ui->onAnyClick.Subscribe([this] { Play(SoundCue::UiTap); });
  }
}

SoundAndVibration::~SoundAndVibration() = default;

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
}

void SoundAndVibration::Leave() {
  player_ = nullptr;
  playerData_ = nullptr;
}

void SoundAndVibration::Update(float deltaTime) {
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
  } else if (ending_ == Ending::Failed) {
    Play(SoundCue::Fail);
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
