#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/avatar_ik_goal.h"
#include "engine/animation/pose.h"
#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// One bone of a rig as authored: its rest placement relative to its parent.
class RigBone : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string name;
  std::string parent;  // "" for a root; otherwise a bone listed earlier in the rig
  Vec3 position;       // rest local position, model units
  Quat rotation;       // rest local rotation
};

// A limb resolved to bone indices: `upper` (shoulder or hip joint), `lower` (elbow or knee) and
// `end` (hand or foot), each the parent of the next. `end` is -1 when the rig has no such limb.
struct IKChain {
  int upper = -1;
  int lower = -1;
  int end = -1;
  // Model-space direction the lower segment bends toward when the limb is straight.
  Vec3 bendHint;
  bool valid() const { return end >= 0; }
};

// A rig compiled for evaluation: bones by index, parents before children.
struct RigBinding {
  std::vector<std::string> names;
  std::vector<int> parents;  // -1 for a root
  Pose restPose;             // local and model transforms at rest
  std::array<IKChain, kAvatarIKGoalCount> chains;

  int boneCount() const { return static_cast<int>(names.size()); }
  // Index of the named bone, or -1.
  int FindBone(std::string_view name) const;
  const IKChain& chain(AvatarIKGoal goal) const { return chains[static_cast<size_t>(goal)]; }
};

// A skeleton authored as data: its bones and the bones that make up each limb for two-bone IK
// (an empty name leaves the limb out).
class Rig : public Asset {
 public:
  LT_REFLECT_DECLARE()
  RecordList bones;  // RigBone records, parents first
  std::string leftUpperArm, leftLowerArm, leftHand;
  std::string rightUpperArm, rightLowerArm, rightHand;
  std::string leftUpperLeg, leftLowerLeg, leftFoot;
  std::string rightUpperLeg, rightLowerLeg, rightFoot;

  // Compiled on first use from the fields and kept (the fields are authored data and do not
  // change in play). Problems are logged once, naming the file and the field: a bone with an
  // unknown parent becomes a root, a duplicate or unnamed bone is left out, a limb that does not
  // form a parent-child chain gets no IK.
  const RigBinding& binding();

 private:
  std::unique_ptr<RigBinding> binding_;
};

}  // namespace engine
