#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"

namespace engine {

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
  runtime_.AddFrameHandler(FramePhase::Animation, this);
}

AnimationSystem::~AnimationSystem() {
  runtime_.RemoveFrameHandler(this);
  for (Animator* animator : animators_) {
    if (animator != nullptr) {
      animator->system_ = nullptr;
    }
  }
}

AnimationSystem& AnimationSystem::Install(Runtime& runtime) {
  return runtime.AddService(std::make_unique<AnimationSystem>(runtime));
}

void AnimationSystem::Register(Animator& animator) {
  if (animator.system_ == this) {
    return;
  }
  animator.systemSlot_ = animators_.size();
  animators_.push_back(&animator);
  animator.system_ = this;
}

void AnimationSystem::Unregister(Animator& animator) {
  if (animator.system_ != this) {
    return;
  }
  animator.system_ = nullptr;
  // The slot is emptied, not erased: removing the animators of a large hierarchy one by one
  // would shift the list each time. The next pass closes the gaps in one sweep.
  if (animator.systemSlot_ < animators_.size() && animators_[animator.systemSlot_] == &animator) {
    animators_[animator.systemSlot_] = nullptr;
    hasGaps_ = true;
  }
}

void AnimationSystem::CloseGaps() {
  std::erase(animators_, nullptr);
  for (size_t i = 0; i < animators_.size(); ++i) {
    animators_[i]->systemSlot_ = i;
  }
  hasGaps_ = false;
}

void AnimationSystem::RunPhase(FramePhase phase, float deltaTime) {
  if (phase == FramePhase::Animation) {
    Tick(deltaTime);
  }
}

void AnimationSystem::Tick(float deltaTime) {
  if (hasGaps_) {
    CloseGaps();
  }
  // Animators that appear during the pass (objects made in an IK callback) start next frame.
  size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = animators_[i];
    if (animator == nullptr || !animator->isActiveAndEnabled()) {
      continue;
    }
    if (!animator->Advance(deltaTime)) {
      animator->ApplyIK();  // clears goals set for the frame
      continue;
    }
    // Callbacks may add components to the object: walk by index, re-reading the size.
    const auto& components = animator->gameObject()->components();
    for (size_t k = 0; k < components.size(); ++k) {
      Component* c = components[k].get();
      if (c != animator && c->enabled()) {
        c->OnAnimatorIK(0);
      }
    }
    if (animators_[i] != nullptr) {
      animator->ApplyIK();
    }
  }
  if (hasGaps_) {
    CloseGaps();
  }
}

}  // namespace engine
