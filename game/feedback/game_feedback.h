#pragma once

#include "engine/core/vec.h"
#include "engine/scene/runtime.h"
#include "game/definitions/player_settings.h"
#include "game/feedback/falling_pictures.h"
#include "game/feedback/feedback_switches.h"
#include "game/feedback/level_follower.h"
#include "game/feedback/pops_and_confetti.h"
#include "game/feedback/shake_and_flash.h"
#include "game/feedback/sound_and_vibration.h"

namespace engine {
class ContentStore;
class HapticsDevice;
class Mixer;
class RenderWorld;
}  // namespace engine

// Everything the player hears and feels beyond the rules, one part per concept: sound and
// vibration, the view's shake and flash, where falling bodies are drawn, pops and confetti. The
// parts listen to the level's channels (the follower joins each level's table on the frame it
// appears, before the systems subscribe, so they run after the game's own) and read state; they
// change nothing the rules decide, so a run's event stream is the same with or without them.
class GameFeedback : public engine::RuntimeService, public engine::FrameHandler {
 public:
  static constexpr int kSampleRate = SoundAndVibration::kSampleRate;

  // Reads and synthesises the sounds (throws engine::ContentError for a bad or missing effect
  // file) and joins `runtime`'s frame after the navigation agents move, before the draw.
  static GameFeedback& Install(engine::Runtime& runtime, engine::ContentStore& content);

  GameFeedback(engine::Runtime& runtime, engine::ContentStore& content);
  ~GameFeedback() override;
  GameFeedback(const GameFeedback&) = delete;
  GameFeedback& operator=(const GameFeedback&) = delete;

  // What an audio device plays from; silent until one is attached.
  engine::Mixer& mixer() { return sound_.mixer(); }
  const SoundBank& sounds() const { return sound_.sounds(); }
  // The vibration motor, not owned; null (the default) when the device has none.
  void SetHapticsDevice(engine::HapticsDevice* device) { sound_.SetHapticsDevice(device); }

  // Set here, or by a change of PlayerSettings::Current(), which the next frame follows.
  void SetSwitches(const FeedbackSwitches& switches);
  const FeedbackSwitches& switches() const { return switches_; }

  void RunPhase(engine::FramePhase phase, float deltaTime) override;

  // What is shown now (tests).
  engine::Vec3 shakeOffset() const { return view_.shake().offset(); }
  float flashAlpha() const { return view_.flashAlpha(); }
  bool CatcherDrawnAt(engine::Vec3& at) const { return falling_.CatcherDrawnAt(at); }
  int dropsThisLoop() const { return sound_.dropsThisLoop(); }
  const DustBursts& dust() const { return pops_.dust(); }
  const ScorePops& pops() const { return pops_.pops(); }
  const Confetti& confetti() const { return pops_.confetti(); }

 private:
  void FollowSettings();

  engine::Runtime& runtime_;
  engine::RenderWorld* render_;  // null without a renderer
  FeedbackSwitches switches_;
  PlayerSettings followed_;  // the player's settings as last applied to the switches

  SoundAndVibration sound_;
  ShakeAndFlash view_;
  FallingPictures falling_;
  PopsAndConfetti pops_;
  LevelFollower level_;  // last: it leaves the level before the parts go
};
