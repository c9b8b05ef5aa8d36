#pragma once

#include <vector>

#include "engine/scene/runtime.h"

namespace engine {

class Animator;

// Drives every active, enabled Animator once per frame in the animation phase: advance and
// sample, the OnAnimatorIK callbacks of the animator's object, then IK. Animators register
// themselves at Awake; one with no system present simply never moves.
class AnimationSystem : public RuntimeService, public FrameHandler {
 public:
  explicit AnimationSystem(Runtime& runtime);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // Creates the system as a service of `runtime`, registered for FramePhase::Animation.
  static AnimationSystem& Install(Runtime& runtime);

  void RunPhase(FramePhase phase, float deltaTime) override;
  // One animation pass of `deltaTime` seconds.
  void Tick(float deltaTime);

  void Register(Animator& animator);
  void Unregister(Animator& animator);

 private:
  void CloseGaps();

  Runtime& runtime_;
  std::vector<Animator*> animators_;  // null slots are left by removals until the next pass
  bool hasGaps_ = false;
};

// Makes the animation types known to the content loader.
void RegisterAnimationTypes();

}  // namespace engine
