/*
 * Compiles an authored rig into index-based form: parallel arrays of bone names, parents and rest
 * transforms, plus IK chains for the limbs. Rig::binding() does this once, bones first, because
 * limbs are resolved by looking up names and parents in the finished arrays. Bones keep their
 * authored order, and a parent has a lower index than its children, as Pose::UpdateModel needs.
 * Problems are reported against the authored field, and compiling goes on with the rest.
 */
#include "engine/animation/rig.h"

#include <string>

#include "engine/animation/content_problem.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(RigBone, "RigBone",
           t.Field("name", &RigBone::name)
               .Field("parent", &RigBone::parent)
               .Field("position", &RigBone::position)
               .Field("rotation", &RigBone::rotation);)

LT_REFLECT(Rig, "Rig",
           t.Field("bones", &Rig::bones)
               .Field("leftUpperArm", &Rig::leftUpperArm)
               .Field("leftLowerArm", &Rig::leftLowerArm)
               .Field("leftHand", &Rig::leftHand)
               .Field("rightUpperArm", &Rig::rightUpperArm)
               .Field("rightLowerArm", &Rig::rightLowerArm)
               .Field("rightHand", &Rig::rightHand)
               .Field("leftUpperLeg", &Rig::leftUpperLeg)
               .Field("leftLowerLeg", &Rig::leftLowerLeg)
               .Field("leftFoot", &Rig::leftFoot)
               .Field("rightUpperLeg", &Rig::rightUpperLeg)
               .Field("rightLowerLeg", &Rig::rightLowerLeg)
               .Field("rightFoot", &Rig::rightFoot);)

int RigBinding::FindBone(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

namespace {

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Ties each joint of a limb to its field twice: the string names the field in problem reports, the
// member pointer reads the bone name from a Rig.
struct LimbFields {
  AvatarIKGoal goal;
  const char* upperField;
  const char* lowerField;
  const char* endField;
  std::string Rig::*upper;
  std::string Rig::*lower;
  std::string Rig::*end;
  Vec3 bendHint;
};

// Elbows bend so that the forearm swings forward (+z, the object's facing); knees so that the
// shin swings back.
const LimbFields kLimbs[] = {
    {AvatarIKGoal::LeftHand, "leftUpperArm", "leftLowerArm", "leftHand", &Rig::leftUpperArm,
     &Rig::leftLowerArm, &Rig::leftHand, Vec3::Forward()},
    {AvatarIKGoal::RightHand, "rightUpperArm", "rightLowerArm", "rightHand", &Rig::rightUpperArm,
     &Rig::rightLowerArm, &Rig::rightHand, Vec3::Forward()},
    {AvatarIKGoal::LeftFoot, "leftUpperLeg", "leftLowerLeg", "leftFoot", &Rig::leftUpperLeg,
     &Rig::leftLowerLeg, &Rig::leftFoot, -Vec3::Forward()},
    {AvatarIKGoal::RightFoot, "rightUpperLeg", "rightLowerLeg", "rightFoot", &Rig::rightUpperLeg,
     &Rig::rightLowerLeg, &Rig::rightFoot, -Vec3::Forward()},
};

void BindBones(Rig& rig, RigBinding& out) {
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    std::string field = "bones[" + std::to_string(i) + "]";
    const auto* bone = dynamic_cast<const RigBone*>(rig.bones[i].get());
    if (bone == nullptr) {
      ReportContentProblem(rig, field, "expected a RigBone record");
      continue;
    }
    if (bone->name.empty()) {
      ReportContentProblem(rig, field + ".name", "a bone needs a name");
      continue;
    }
    // A child that names a duplicated bone hangs from the first one. Dropped records take no
    // index, so bones[3] may end up as bone 2.
    if (out.FindBone(bone->name) >= 0) {
      ReportContentProblem(rig, field + ".name", "a second bone named " + Quoted(bone->name));
      continue;
    }
    int parent = -1;
    if (!bone->parent.empty()) {
      // This bone is not in the list yet, so naming itself or a later bone fails and leaves a
      // root. That keeps each parent index below its child's.
      parent = out.FindBone(bone->parent);
      if (parent < 0) {
        ReportContentProblem(rig, field + ".parent",
                             "no bone " + Quoted(bone->parent) + " listed before it");
      }
    }
    // These four arrays must grow together, as one index addresses the same bone in all of them.
    out.names.push_back(bone->name);
    out.parents.push_back(parent);
    out.restPose.localPositions.push_back(bone->position);
    out.restPose.localRotations.push_back(bone->rotation.Normalized());
  }
  if (out.names.empty()) {
    ReportContentProblem(rig, "bones", "the rig has no bones");
  }
  out.restPose.modelPositions.resize(out.names.size());
  out.restPose.modelRotations.resize(out.names.size());
  out.restPose.UpdateModel(out.parents);
}

void BindLimb(Rig& rig, const LimbFields& limb, RigBinding& out) {
  const std::string& upperName = rig.*limb.upper;
  const std::string& lowerName = rig.*limb.lower;
  const std::string& endName = rig.*limb.end;
  // No names at all means the rig has no such limb, which is not a problem; one or two names are
  // reported below.
  if (upperName.empty() && lowerName.empty() && endName.empty()) {
    return;
  }
  const char* fields[3] = {limb.upperField, limb.lowerField, limb.endField};
  const std::string* names[3] = {&upperName, &lowerName, &endName};
  int bones[3];
  for (int k = 0; k < 3; ++k) {
    bones[k] = names[k]->empty() ? -1 : out.FindBone(*names[k]);
    if (bones[k] < 0) {
      ReportContentProblem(
          rig, fields[k],
          names[k]->empty() ? std::string("missing") : "no bone " + Quoted(*names[k]));
      return;
    }
  }
  // The links must be direct: with upper 4 and lower 6, parents[6] has to be 4, so a bone in
  // between rules the limb out.
  for (int k = 1; k < 3; ++k) {
    if (out.parents[static_cast<size_t>(bones[k])] != bones[k - 1]) {
      ReportContentProblem(
          rig, fields[k],
          "bone " + Quoted(*names[k]) + " is not a child of " + Quoted(*names[k - 1]));
      return;
    }
  }
  // Written only after the checks, so a refused limb keeps end at -1 and valid() stays false. The
  // goal picks the slot, not the order of kLimbs: LeftHand is listed first but goes to chains[2].
  IKChain& chain = out.chains[static_cast<size_t>(limb.goal)];
  chain.upper = bones[0];
  chain.lower = bones[1];
  chain.end = bones[2];
  chain.bendHint = limb.bendHint;
}

}  // namespace

const RigBinding& Rig::binding() {
  if (!binding_) {
    binding_ = std::make_unique<RigBinding>();
    BindBones(*this, *binding_);
    for (const LimbFields& limb : kLimbs) {
      BindLimb(*this, limb, *binding_);
    }
  }
  return *binding_;
}

}  // namespace engine
