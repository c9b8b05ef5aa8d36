#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "engine/scene/runtime.h"
#include "game/definitions/player_settings.h"
#include "game/feedback/camera_shake.h"
#include "game/feedback/confetti.h"
#include "game/feedback/dust_bursts.h"
#include "game/feedback/feedback_switches.h"
#include "game/feedback/score_pops.h"
#include "game/feedback/screen_flash.h"
#include "game/feedback/sound_bank.h"

namespace engine {
class Button;
class ContentStore;
class Collider;
class HapticsDevice;
class Mixer;
class Renderer;
class RenderWorld;
class Transform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class GameEvent;
}  // namespace RuvoUtility
class PlayerComponent;

// Everything the player hears and feels beyond the rules: sounds, vibration, dust where things
// fall, a shake of the drawn view, a red flash when the character is caught. It listens to the
// level's channels and reads state; it changes nothing the rules decide, so a run's event stream
// is the same with or without it. Each level's channel table is joined on the frame it appears,
// before the systems subscribe, so these listeners run after the game's own.
class GameFeedback : public engine::RuntimeService, public engine::FrameHandler {
 public:
  static constexpr int kSampleRate = 44100;

  // Reads and synthesises the sounds (throws engine::ContentError for a bad or missing effect
  // file) and joins `runtime`'s frame after the navigation agents move, before the draw.
  static GameFeedback& Install(engine::Runtime& runtime, engine::ContentStore& content);

  GameFeedback(engine::Runtime& runtime, engine::ContentStore& content);
  ~GameFeedback() override;
  GameFeedback(const GameFeedback&) = delete;
  GameFeedback& operator=(const GameFeedback&) = delete;

  // What an audio device plays from; silent until one is attached.
  engine::Mixer& mixer() { return *mixer_; }
  const SoundBank& sounds() const { return sounds_; }
  // The vibration motor, not owned; null (the default) when the device has none.
  void SetHapticsDevice(engine::HapticsDevice* device) { haptics_ = device; }

  // Set here, or by a change of PlayerSettings::Current(), which the next frame follows.
  void SetSwitches(const FeedbackSwitches& switches);
  const FeedbackSwitches& switches() const { return switches_; }

  void RunPhase(engine::FramePhase phase, float deltaTime) override;

  // What is shown now (tests).
  engine::Vec3 shakeOffset() const { return shake_.offset(); }
  float flashAlpha() const { return flash_.alpha(); }
  // Where the enemy that caught the character is drawn, on the ground plane; false before a
  // catch.
  bool CatcherDrawnAt(engine::Vec3& at) const;
  int dropsThisLoop() const { return dropsThisLoop_; }
  const DustBursts& dust() const { return dust_; }
  const ScorePops& pops() const { return pops_; }
  const Confetti& confetti() const { return confetti_; }

 private:
  struct PendingDrop {
    engine::Vec3 position;
    RuvoUtility::Entity* entity;
  };
  // A body falling into a hole, drawn moved clear of the rim (its renderers are a range of
  // fallingRenderers_).
  struct Falling {
    engine::Vec3 shift;
    float age;
    int first, count;
  };
  struct ScheduledCue {
    SoundCue cue;
    float gain;
    float rate;
    float delay;  // seconds until it plays
  };

  void Update(float deltaTime);
  void FollowSettings();
  void FollowLevel();
  void JoinLevel(RuvoUtility::GameEvent& events);
  void LeaveLevel();
  void UpdateRunning(float deltaTime);
  void UpdateGauge();
  void UpdateButtons();
  void PlayDrops();
  void PlayScheduled(float deltaTime);
  void PlayEnding();
  void KeepClearOfTheRim(const PendingDrop& drop);
  void UpdateFalling(float deltaTime);
  void KeepTheCatcherAtTheSide();

  void Play(SoundCue cue, float gain = 1, float rate = 1, float delay = 0);
  void Rumble(float strength, unsigned milliseconds);

  // Channel listeners.
  void OnGenerateHole(const std::vector<engine::Vec3>& outline);
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);
  void OnGameCleared(bool isResult);

  engine::Runtime& runtime_;
  engine::RenderWorld* render_;  // null without a renderer
  std::unique_ptr<engine::Mixer> mixer_;
  SoundBank sounds_;
  engine::HapticsDevice* haptics_ = nullptr;
  FeedbackSwitches switches_;
  PlayerSettings followed_;  // the player's settings as last applied to the switches

  // The level followed: its channel table and scene, and what was found in them. All of it
  // is dropped as soon as either changes.
  RuvoUtility::GameEvent* events_ = nullptr;  // the table joined, to notice its replacement
  engine::SubscriptionList subscriptions_;
  engine::Scene* scene_ = nullptr;
  engine::Transform* player_ = nullptr;
  PlayerComponent* playerData_ = nullptr;
  std::vector<engine::Button*> buttons_;
  std::vector<bool> buttonsPressed_;

  engine::Vec3 lastPlayerPosition_{};
  float stepTimer_ = 0;
  int lastGauge_ = 0;
  bool caught_ = false;
  bool over_ = false;
  enum class Ending { None, Cleared, Failed };
  Ending ending_ = Ending::None;  // announced this frame, played after its drops
  int dropsThisLoop_ = 0;
  std::array<PendingDrop, 32> pendingDrops_{};
  int pendingDropCount_ = 0;
  std::array<ScheduledCue, 16> scheduled_{};
  int scheduledCount_ = 0;

  // The latest loops' outlines, to find the hole a body fell into.
  std::array<std::vector<engine::Vec3>, 5> outlines_;
  int nextOutline_ = 0;
  std::array<Falling, 64> falling_{};
  int fallingCount_ = 0;
  std::vector<engine::Renderer*> fallingRenderers_;  // capacity kept for the process
  // The enemy that caught the character, drawn beside it rather than inside it.
  engine::Transform* catcher_ = nullptr;
  std::vector<engine::Renderer*> catcherRenderers_;  // capacity kept for the process

  CameraShake shake_;
  ScreenFlash flash_;
  ScorePops pops_;
  Confetti confetti_;
  DustBursts dust_;
};
