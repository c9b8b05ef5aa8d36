/*
 * Keeps a component's enabled flag in step with its OnEnable and OnDisable calls, and files its
 * routines with the current Runtime under this component as owner, so that they can be stopped
 * together.
 */
#include "engine/scene/component.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace engine {

Transform* Component::transform() const {
  return gameObject_ != nullptr ? &gameObject_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  // Here only the flag changes; GameObject reads it later, when it wakes or activates the
  // component.
  if (gameObject_ == nullptr || !gameObject_->scene().live() || !gameObject_->activeInHierarchy() ||
      !awoken_) {
    return;
  }
  if (enabled_ && !enableCalled_) {
    // Set before the callback, so that neither a nested call nor the GameObject code that follows
    // Awake runs OnEnable again.
    enableCalled_ = true;
    OnEnable();
  } else if (!enabled_ && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  Runtime& runtime = Runtime::Current();
  return runtime.routines().Start(this, std::move(routine), Time::Current().frameCount);
}

void Component::StopRoutine(RoutineId id) {
  // Unlike StartRoutine, which throws without a Runtime, stopping is then a no-op.
  if (Runtime::HasCurrent()) {
    Runtime::Current().routines().Stop(id);
  }
}

void Component::StopAllRoutines() {
  if (Runtime::HasCurrent()) {
    Runtime::Current().routines().StopAllOwnedBy(this);
  }
}

}  // namespace engine
