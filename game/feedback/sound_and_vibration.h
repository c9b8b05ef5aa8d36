#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "game/feedback/feedback_switches.h"
#include "game/feedback/level_follower.h"
#include "game/feedback/sound_bank.h"

namespace engine {
class Collider;
class HapticsDevice;
class Mixer;
class UiSystem;
}  // namespace engine

// What the player hears and feels: footsteps while running, the loop and the hole, each drop a
// step higher within a loop, the gauge, being caught, the level's end, button taps (from the
// UI's clicks), each enemy kind's cry when it spots the character or hops, and the vibrations
// that go with them.
class SoundAndVibration : public FeedbackPart {
 public:
  static constexpr int kSampleRate = 44100;

  // Throws engine::ContentError for a bad effect file. `ui` (may be null) tells of clicks.
  SoundAndVibration(engine::ContentStore& content, engine::UiSystem* ui,
                    const FeedbackSwitches& switches);
  ~SoundAndVibration() override;

  engine::Mixer& mixer() { return *mixer_; }
  const SoundBank& sounds() const { return sounds_; }
  void SetHapticsDevice(engine::HapticsDevice* device) { haptics_ = device; }
  int dropsThisLoop() const { return dropsThisLoop_; }

  void Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) override;
  void Leave() override;
  void Update(float deltaTime) override;

 private:
  struct ScheduledCue {
    SoundCue cue;
    float gain;
    float rate;
    float delay;  // seconds until it plays
  };

  void UpdateRunning(float deltaTime);
  void UpdateGauge();
  void PlayDrops();
  void PlayEnding();
  void PlayScheduled(float deltaTime);
  void Play(SoundCue cue, float gain = 1, float rate = 1, float delay = 0);
  void Rumble(float strength, unsigned milliseconds);

  void OnGenerateHole(const std::vector<engine::Vec3>& outline);
  void OnDropObj(RuvoUtility::Entity* entity);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);
  void OnGameCleared(bool isResult);
  // The kinds' cries: each kind's clip is made when an enemy of it is announced, so that the
  // spots and hops in play only look it up.
  void OnAddEntity(RuvoUtility::Entity* entity);
  void OnEnemyCry(RuvoUtility::Entity* enemy);

  engine::ContentStore& content_;
  std::unique_ptr<engine::Mixer> mixer_;
  SoundBank sounds_;
  std::map<std::string, engine::SoundClip, std::less<>> kindSounds_;  // by asset path
  const FeedbackSwitches& switches_;
  engine::HapticsDevice* haptics_ = nullptr;
  engine::Subscription clicks_;

  const engine::Transform* player_ = nullptr;
  const PlayerComponent* playerData_ = nullptr;
  engine::Vec3 lastPlayerPosition_{};
  float stepTimer_ = 0;
  int lastGauge_ = 0;
  bool caught_ = false;
  bool over_ = false;
  enum class Ending { None, Cleared, Failed };
  Ending ending_ = Ending::None;  // announced this frame, played after its drops
  int dropsThisLoop_ = 0;
  int pendingDrops_ = 0;
  std::array<ScheduledCue, 16> scheduled_{};
  int scheduledCount_ = 0;
};
