#pragma once

#include <array>
#include <string_view>

#include "engine/animation/animator_controller.h"
#include "engine/animation/avatar_ik_goal.h"
#include "engine/animation/pose.h"
#include "engine/animation/rig.h"
#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"

namespace engine {

class AnimationSystem;

// Plays a controller's states on its rig. Each frame the AnimationSystem advances the present
// state, blends a running cross-fade, calls OnAnimatorIK(0) on the components of this object,
// then pulls the limbs toward the IK goals set for the frame. Disabling the component freezes
// the pose where it is (no time passes, no IK callback).
//
// The pose is sampled when it is first read after the frame advanced it (pose(), the bone
// queries, IK with a weighted goal, bone objects, a cross-fade that starts from it), not on
// every frame: most animators (a crowd of enemies drawn without their pose) are never read.
// What a read returns is the same bit for bit as if the pose were sampled every frame.
class Animator : public Component {
 public:
  LT_REFLECT_DECLARE()
  AnimatorController* controller = nullptr;
  // When set, objects below this one named like a rig bone are placed on that bone every frame
  // once the pose is final (renderers and held objects can follow them). Their scale is kept.
  bool driveBoneObjects = false;

  Animator() = default;
  ~Animator() override;

  void Awake() override;
  void OnDestroy() override;

  // Blends from the present pose to `state` (played from its start) over `seconds`; 0 or less
  // switches at once. Fading to the state already playing or being faded to changes nothing.
  // An unknown state is a content error: one error line, and the present state goes on.
  void CrossFade(std::string_view state, float seconds);
  // The state playing, or being faded to; empty when nothing plays.
  std::string_view currentState() const;
  bool isInTransition() const { return fading_; }
  // Seconds into the present state's clip.
  float stateTime() const { return time_; }

  // IK goals for the frame: positions and rotations in world space, weights 0..1. They are
  // used by this frame's IK pass and then cleared, so they are set every frame, normally from
  // OnAnimatorIK. Without a rotation goal the end keeps its animated rotation.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
  void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);

  // The evaluated pose, final once the animation phase of the frame is over. Empty until a
  // usable controller is bound (at Awake, or on first use after `controller` is set).
  const Pose& pose() const {
    RefreshPose();
    return pose_;
  }
  // The rig of the bound controller, or null.
  const RigBinding* rig() const;
  Vec3 BoneWorldPosition(int bone) const;
  Quat BoneWorldRotation(int bone) const;

 private:
  friend class AnimationSystem;
  struct IKGoalState {
    Vec3 position;
    Quat rotation;
    float positionWeight = 0;
    float rotationWeight = 0;
    bool hasRotation = false;
  };

  // Builds the pose buffers for `controller` when it changed; false when nothing can play.
  bool EnsureBound();
  void SampleState(int state, float time, Pose& out) const;
  // Frame steps, in this order; the IK callbacks run between them. Advance moves the play time
  // and the fade and marks the pose stale; nothing is sampled until the pose is read.
  bool Advance(float deltaTime);
  void ApplyIK();
  // Samples the pose of the present state, time and fade when Advance made it stale. Every
  // change to those three either comes from Advance or refreshes the pose first.
  void RefreshPose() const;
  void PlaceBoneObjects(Transform& parent);

  AnimationSystem* system_ = nullptr;
  size_t systemSlot_ = 0;  // index in the system's list while registered
  AnimatorController* boundController_ = nullptr;
  const ControllerBinding* binding_ = nullptr;  // null when nothing can play
  int state_ = -1;
  float time_ = 0;
  bool fading_ = false;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  // A cache of what the state, time and fade give (plus this frame's IK): filled by
  // RefreshPose, which const reads call.
  mutable Pose pose_;
  mutable Pose target_;  // scratch: the faded-to state's pose
  mutable bool poseStale_ = false;
  Pose fadeFrom_;  // the pose when the running cross-fade began
  std::array<IKGoalState, kAvatarIKGoalCount> goals_{};
};

}  // namespace engine
