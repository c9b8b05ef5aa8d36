#include "game/feedback/game_feedback.h"

#include "game/feedback/rim_clearance.h"
#include "game/geometry/point_in_area.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/collider.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/haptics/haptics_device.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/player_component.h"
#include "game/definitions/define.h"
#include "game/main/game_main.h"

using RuvoUtility::ECSDefinition;
using RuvoUtility::Entity;

namespace {

// Footsteps while the character runs: one every this many seconds.
constexpr float kStepSeconds = 0.27f;
constexpr float kStepGain = 0.35f;
// Less than this many world units a frame is standing still.
constexpr float kRunningDistance = 0.001f;
// The hole shows a moment after its loop closes.
constexpr float kHoleOpenDelay = 0.09f;
// Drops of one frame are heard one after another rather than as one loud note.
constexpr float kDropSpacing = 0.07f;
// Each further drop of a loop sounds a whole tone higher, up to an octave and a half.
constexpr int kDropPitchSteps = 9;
constexpr float kDropSemitonesPerStep = 2;
// The clear's fanfare waits for the winning drop to be heard.
constexpr float kClearDelay = 0.45f;
constexpr float kDropTrauma = 0.3f;
constexpr float kExtraDropTrauma = 0.15f;
constexpr float kCaughtTrauma = 0.5f;
// Footprints of what falls, in world units, and how fast its picture slides clear of the rim;
// after kFallSeconds it is far below the ground and its picture goes back to its body.
constexpr float kEnemyRadius = 0.35f;
constexpr float kObstacleRadius = 0.5f;
constexpr float kSlideSeconds = 0.15f;
constexpr float kFallSeconds = 4.5f;
constexpr size_t kFallingRenderers = 2048;
constexpr size_t kCatcherRenderers = 64;
// Centre distance at which the catcher is drawn: its body and the character's just touch.
constexpr float kSideBySide = 0.75f;
constexpr engine::Color kCaughtFlash{0.9f, 0.05f, 0.05f, 0.45f};
constexpr float kCaughtFlashSeconds = 0.6f;
// Above the UI canvases: the flash covers the whole screen, the pops sit under it.
constexpr int kFlashOverlayOrder = 1000;
constexpr int kPopOverlayOrder = 999;
// Pops appear above the thing that fell, in world units over the ground.
constexpr float kPopHeight = 1.6f;
constexpr float kComboHeight = 2.8f;
constexpr engine::Color kPopColor{1, 1, 1, 1};
constexpr engine::Color kComboColor{1, 0.78f, 0.2f, 1};

}  // namespace

GameFeedback& GameFeedback::Install(engine::Runtime& runtime, engine::ContentStore& content) {
  auto& feedback = runtime.AddService(std::make_unique<GameFeedback>(runtime, content));
  runtime.AddFrameHandler(engine::FramePhase::Navigation, &feedback);
  if (feedback.render_ != nullptr) {
    feedback.render_->AddOverlay(&feedback.flash_, kFlashOverlayOrder);
    feedback.render_->AddOverlay(&feedback.pops_, kPopOverlayOrder);
  }
  return feedback;
}

GameFeedback::GameFeedback(engine::Runtime& runtime, engine::ContentStore& content)
    : runtime_(runtime),
      render_(runtime.GetService<engine::RenderWorld>()),
      mixer_(std::make_unique<engine::Mixer>(kSampleRate)),
      sounds_(content, kSampleRate),
      pops_(runtime.GetService<engine::UiSystem>()) {
  fallingRenderers_.reserve(kFallingRenderers);
  catcherRenderers_.reserve(kCatcherRenderers);
}

GameFeedback::~GameFeedback() {
  // The runtime outlives its services, and the process-wide channel table may outlive both.
  runtime_.RemoveFrameHandler(this);
  LeaveLevel();
}

void GameFeedback::SetSwitches(const FeedbackSwitches& switches) {
  switches_ = switches;
  mixer_->SetMuted(!switches.sound);
  if (switches.reducedMotion) {
    shake_.Stop();
    flash_.Stop();
  }
}

void GameFeedback::FollowSettings() {
  // The settings screen changes the player's settings (and the screens load them when a scene
  // starts); each change reaches the switches on the next frame that runs.
  const PlayerSettings& settings = PlayerSettings::Current();
  if (settings.sound != followed_.sound || settings.haptics != followed_.haptics ||
      settings.reducedMotion != followed_.reducedMotion) {
    followed_ = settings;
    SetSwitches({settings.sound, settings.haptics, settings.reducedMotion});
  }
}

void GameFeedback::RunPhase(engine::FramePhase phase, float deltaTime) {
  if (phase == engine::FramePhase::Navigation) {
    Update(deltaTime);
  }
}

void GameFeedback::Update(float deltaTime) {
  FollowSettings();
  FollowLevel();
  if (events_ != nullptr) {
    UpdateRunning(deltaTime);
    UpdateGauge();
    UpdateButtons();
    PlayDrops();
    PlayEnding();
    UpdateFalling(deltaTime);
    KeepTheCatcherAtTheSide();
  }
  PlayScheduled(deltaTime);
  shake_.Update(deltaTime);
  flash_.Update(deltaTime);
  pops_.Update(deltaTime);
  if (render_ != nullptr) {
    render_->viewShake = switches_.reducedMotion ? engine::Vec3{0, 0, 0} : shake_.offset();
  }
}

void GameFeedback::FollowLevel() {
  RuvoUtility::GameEvent* current = RuvoUtility::Singleton::CurrentGameEvent();
  engine::Scene* scene = &runtime_.activeScene();
  // A new scene may still run on the old level's table for a frame or two, until its game
  // resets the holder; the table is joined anyway and left as soon as it is replaced (nothing
  // raises a gone level's table).
  if (scene != scene_ || (events_ != nullptr && current != events_)) {
    LeaveLevel();
    scene_ = scene;
  }
  if (events_ != nullptr || current == nullptr) {
    return;
  }
  GameMain* main = nullptr;
  for (const auto& object : scene->objects()) {
    main = main != nullptr ? main : object->GetComponent<GameMain>();
  }
  if (main == nullptr || main->playerCharaEc == nullptr) {
    return;
  }
  player_ = main->playerCharaEc->transform();
  for (const auto& record : main->playerCharaEc->components) {
    if (playerData_ == nullptr) {
      playerData_ = dynamic_cast<PlayerComponent*>(record.get());
    }
  }
  for (const auto& object : scene->objects()) {
    if (auto* button = object->GetComponent<engine::Button>()) {
      buttons_.push_back(button);
    }
  }
  buttonsPressed_.assign(buttons_.size(), false);
  JoinLevel(*current);
}

void GameFeedback::JoinLevel(RuvoUtility::GameEvent& events) {
  events_ = &events;
  subscriptions_.Add(events.onGenerateHole.Subscribe(this, &GameFeedback::OnGenerateHole));
  subscriptions_.Add(events.onDropObj.Subscribe(this, &GameFeedback::OnDropObj));
  subscriptions_.Add(events.onTriggerEnter.Subscribe(this, &GameFeedback::OnTriggerEnter));
  subscriptions_.Add(events.onGameCleared.Subscribe(this, &GameFeedback::OnGameCleared));

  dust_.EnsureCreated(runtime_.persistentScene());
  dust_.Clear();
  confetti_.EnsureCreated(runtime_.persistentScene());
  confetti_.Clear();
  pops_.Clear();
  shake_.Stop();
  flash_.Stop();
  lastPlayerPosition_ = player_->position();
  stepTimer_ = 0;
  lastGauge_ = playerData_ != nullptr ? playerData_->specialCutGauge : 0;
  caught_ = false;
  catcher_ = nullptr;
  catcherRenderers_.clear();
  over_ = false;
  ending_ = Ending::None;
  dropsThisLoop_ = 0;
  pendingDropCount_ = 0;
  scheduledCount_ = 0;
  for (auto& outline : outlines_) {
    outline.clear();
  }
  fallingCount_ = 0;
  fallingRenderers_.clear();
}

void GameFeedback::LeaveLevel() {
  // A replaced table is gone with these subscriptions; ending them then touches nothing.
  subscriptions_.Clear();
  events_ = nullptr;
  fallingCount_ = 0;  // the bodies belong to the scene that goes
  fallingRenderers_.clear();
  catcher_ = nullptr;
  catcherRenderers_.clear();
  player_ = nullptr;
  playerData_ = nullptr;
  buttons_.clear();
  buttonsPressed_.clear();
}

void GameFeedback::UpdateRunning(float deltaTime) {
  const engine::Vec3 now = player_->position();
  const float dx = now.x - lastPlayerPosition_.x;
  const float dz = now.z - lastPlayerPosition_.z;
  lastPlayerPosition_ = now;
  if (over_ || dx * dx + dz * dz < kRunningDistance * kRunningDistance) {
    stepTimer_ = 0;  // the first step of the next run comes at once
    return;
  }
  stepTimer_ -= deltaTime;
  if (stepTimer_ <= 0) {
    stepTimer_ += kStepSeconds;
    Play(SoundCue::RunStep, kStepGain);
  }
}

void GameFeedback::UpdateGauge() {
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

void GameFeedback::UpdateButtons() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool pressed = buttons_[i]->isPressed();
    if (pressed && !buttonsPressed_[i]) {
      Play(SoundCue::UiTap);
    }
    buttonsPressed_[i] = pressed;
  }
}

void GameFeedback::PlayDrops() {
  if (pendingDropCount_ == 0) {
    return;
  }
  const int count = pendingDropCount_;
  pendingDropCount_ = 0;
  for (int i = 0; i < count; ++i) {
    const int step = std::min(dropsThisLoop_, kDropPitchSteps);
    const float rate = std::pow(2.0f, step * kDropSemitonesPerStep / 12.0f);
    Play(SoundCue::Drop, 1, rate, static_cast<float>(i) * kDropSpacing);
    ++dropsThisLoop_;
    const engine::Vec3 at = pendingDrops_[static_cast<size_t>(i)].position;
    KeepClearOfTheRim(pendingDrops_[static_cast<size_t>(i)]);
    dust_.Burst(at, 1 + 0.5f * static_cast<float>(count - 1));
    pops_.Pop("+1", at + engine::Vec3{0, kPopHeight, 0}, kPopColor, 1);
  }
  if (dropsThisLoop_ >= 2) {
    // The loop's running count, over the last thing that fell.
    char combo[ScorePops::kTextSize];
    std::snprintf(combo, sizeof combo, "x%d", dropsThisLoop_);
    const engine::Vec3 at = pendingDrops_[static_cast<size_t>(count - 1)].position;
    pops_.Pop(combo, at + engine::Vec3{0, kComboHeight, 0}, kComboColor,
              std::min(2.0f, 1.2f + 0.1f * static_cast<float>(dropsThisLoop_)));
  }
  if (!switches_.reducedMotion) {
    shake_.Kick(kDropTrauma + kExtraDropTrauma * static_cast<float>(count - 1));
  }
  // Several drops in one loop deserve more than one.
  if (dropsThisLoop_ >= 2) {
    Rumble(0.7f, 90);
  } else {
    Rumble(0.35f, 40);
  }
}

void GameFeedback::KeepClearOfTheRim(const PendingDrop& drop) {
  if (fallingCount_ >= static_cast<int>(falling_.size())) {
    return;
  }
  const float radius = ECSDefinition::IsGroup(drop.entity, Define::Group::EnemyGroup())
                           ? kEnemyRadius
                           : kObstacleRadius;
  // The newest loop holding the body is the hole it fell into.
  for (int k = 0; k < static_cast<int>(outlines_.size()); ++k) {
    const auto& outline = outlines_[static_cast<size_t>(
        (nextOutline_ - 1 - k + 2 * static_cast<int>(outlines_.size())) %
        static_cast<int>(outlines_.size()))];
    if (outline.empty() || !PointInArea::IsInside(outline, drop.position, {0, 1, 0})) {
      continue;
    }
    const engine::Vec3 shift = RimClearance(outline, drop.position, radius);
    if (shift.x == 0 && shift.z == 0) {
      return;
    }
    const int first = static_cast<int>(fallingRenderers_.size());
    // Within the capacity reserved at construction: no allocation.
    if (fallingRenderers_.size() + 64 > fallingRenderers_.capacity()) {
      return;
    }
    drop.entity->gameObject->GetComponentsInChildren(fallingRenderers_);
    falling_[static_cast<size_t>(fallingCount_++)] =
        Falling{shift, 0, first, static_cast<int>(fallingRenderers_.size()) - first};
    return;
  }
}

void GameFeedback::UpdateFalling(float deltaTime) {
  for (int i = 0; i < fallingCount_; ++i) {
    Falling& body = falling_[static_cast<size_t>(i)];
    if (body.age > kFallSeconds) {
      continue;
    }
    body.age += deltaTime;
    const float slide = std::min(1.0f, body.age / kSlideSeconds);
    const engine::Vec3 offset =
        body.age > kFallSeconds ? engine::Vec3{0, 0, 0} : body.shift * slide;
    for (int r = body.first; r < body.first + body.count; ++r) {
      fallingRenderers_[static_cast<size_t>(r)]->drawOffset = offset;
    }
  }
}

void GameFeedback::KeepTheCatcherAtTheSide() {
  if (catcher_ == nullptr) {
    return;
  }
  const engine::Vec3 enemy = catcher_->position();
  const engine::Vec3 player = player_->position();
  const float apart = std::hypot(enemy.x - player.x, enemy.z - player.z);
  // Away from the character along the line between them; exactly inside, in front of it.
  engine::Vec3 away{enemy.x - player.x, 0, enemy.z - player.z};
  if (apart < 1e-4f) {
    away = player_->forward();
    away.y = 0;
  }
  const float length = std::max(1e-4f, std::hypot(away.x, away.z));
  const float push = std::max(0.0f, kSideBySide - apart);
  const engine::Vec3 offset{away.x / length * push, 0, away.z / length * push};
  for (engine::Renderer* renderer : catcherRenderers_) {
    renderer->drawOffset = offset;
  }
}

bool GameFeedback::CatcherDrawnAt(engine::Vec3& at) const {
  if (catcher_ == nullptr || catcherRenderers_.empty()) {
    return false;
  }
  at = catcher_->position() + catcherRenderers_.front()->drawOffset;
  return true;
}

void GameFeedback::PlayScheduled(float deltaTime) {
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

void GameFeedback::Play(SoundCue cue, float gain, float rate, float delay) {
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

void GameFeedback::Rumble(float strength, unsigned milliseconds) {
  if (haptics_ != nullptr && switches_.haptics) {
    haptics_->Rumble(strength, milliseconds);
  }
}

void GameFeedback::OnGenerateHole(const std::vector<engine::Vec3>& outline) {
  dropsThisLoop_ = 0;
  outlines_[static_cast<size_t>(nextOutline_)] = outline;  // reuses the slot's storage
  nextOutline_ = (nextOutline_ + 1) % static_cast<int>(outlines_.size());
  Play(SoundCue::LoopClose);
  Play(SoundCue::HoleOpen, 1, 1, kHoleOpenDelay);
}

void GameFeedback::OnDropObj(Entity* entity) {
  if (entity == nullptr || entity->transform == nullptr ||
      pendingDropCount_ >= static_cast<int>(pendingDrops_.size())) {
    return;
  }
  const engine::Vec3 at = entity->transform->position();
  pendingDrops_[static_cast<size_t>(pendingDropCount_++)] =
      PendingDrop{{at.x, 0.05f, at.z}, entity};
}

void GameFeedback::OnTriggerEnter(Entity* owner, engine::Collider* other) {
  // The same test the character makes: its own trigger, touched by an enemy.
  if (caught_ || over_ || owner == nullptr || other == nullptr ||
      !ECSDefinition::IsGroup(owner, Define::Group::PlayerGroup())) {
    return;
  }
  auto* otherEc = other->gameObject()->GetComponent<RuvoUtility::EntityComponent>();
  if (otherEc == nullptr || otherEc->owner() == nullptr ||
      !ECSDefinition::IsGroup(otherEc->owner(), Define::Group::EnemyGroup())) {
    return;
  }
  caught_ = true;
  catcher_ = otherEc->transform();
  catcherRenderers_.clear();
  otherEc->gameObject()->GetComponentsInChildren(catcherRenderers_);
  if (!switches_.reducedMotion) {
    flash_.Flash(kCaughtFlash, kCaughtFlashSeconds);
    shake_.Kick(kCaughtTrauma);
  }
  Play(SoundCue::Drop, 1, 0.5f);  // a low thud
  Rumble(0.8f, 150);
}

void GameFeedback::OnGameCleared(bool isResult) {
  // The winning drop is raised in the same call; its feedback comes first (PlayEnding).
  over_ = true;
  ending_ = isResult ? Ending::Cleared : Ending::Failed;
}

void GameFeedback::PlayEnding() {
  if (ending_ == Ending::Cleared) {
    confetti_.Shower(player_->position());
    Play(SoundCue::Clear, 1, 1, kClearDelay);
    Rumble(1.0f, 250);
  } else if (ending_ == Ending::Failed) {
    Play(SoundCue::Fail);
  }
  ending_ = Ending::None;
}
