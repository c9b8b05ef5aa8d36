/*
 * Calls TypeOf once for each record, asset and component type of the animation code, so a new
 * reflected animation type needs its own line here.
 */
#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/rig.h"
#include "engine/scene/type_info.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeOf<RigBone>();
  TypeOf<Rig>();
  TypeOf<RotationKey>();
  TypeOf<PositionKey>();
  TypeOf<AnimationClip>();
  TypeOf<AnimatorState>();
  TypeOf<AnimatorController>();
  TypeOf<Animator>();
}

}  // namespace engine
