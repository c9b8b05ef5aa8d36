#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/pose.h"
#include "engine/animation/rig.h"

namespace engine {
namespace {

// Segments and distances shorter than this are treated as zero (model units).
constexpr float kTinyLength = 1e-6f;

float AngleFromCosine(float c) {
  return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// A unit axis perpendicular to `a` (non-zero), preferring the plane that contains `hint`.
Vec3 BendAxis(Vec3 a, Vec3 b, Vec3 hint) {
  Vec3 axis = Cross(a, b);
  if (axis.Length() > 1e-5f * a.Length() * b.Length()) {
    return axis.Normalized();
  }
  axis = Cross(a, hint);
  if (axis.Length() > 1e-5f * a.Length() * hint.Length()) {
    return axis.Normalized();
  }
  axis = Cross(a, Vec3::Right());
  if (axis.Length() <= 1e-5f * a.Length()) {
    axis = Cross(a, Vec3::Up());
  }
  return axis.Normalized();
}

}  // namespace

TwoBoneRotations SolveTwoBoneIK(Vec3 upper, Vec3 lower, Vec3 end, Vec3 target, Vec3 bendHint) {
  TwoBoneRotations out;
  Vec3 a = lower - upper;
  Vec3 b = end - lower;
  Vec3 toTarget = target - upper;
  float l1 = a.Length();
  float l2 = b.Length();
  float d = toTarget.Length();
  if (l1 > kTinyLength && l2 > kTinyLength) {
    // Interior angle at the middle joint now and the one that puts the end at distance d.
    float current = AngleFromCosine(Dot(-a, b) / (l1 * l2));
    float reach = std::clamp(d, std::fabs(l1 - l2), l1 + l2);
    float wanted = AngleFromCosine((l1 * l1 + l2 * l2 - reach * reach) / (2 * l1 * l2));
    // Turning b about a x b opens the angle between a and b, which closes the interior angle.
    out.lower = Quat::AngleAxis(current - wanted, BendAxis(a, b, bendHint));
  }
  if (d > kTinyLength) {
    out.upper = Quat::FromToRotation(a + out.lower * b, toTarget);
  }
  return out;
}

void ApplyTwoBoneIK(Pose& pose, const std::vector<int>& parents, const IKChain& chain, Vec3 target,
                    float positionWeight, Quat endRotation, float rotationWeight) {
  size_t u = static_cast<size_t>(chain.upper);
  size_t l = static_cast<size_t>(chain.lower);
  size_t e = static_cast<size_t>(chain.end);
  positionWeight = Clamp01(positionWeight);
  rotationWeight = Clamp01(rotationWeight);
  if (positionWeight > 0) {
    Vec3 goal = Lerp(pose.modelPositions[e], target, positionWeight);
    TwoBoneRotations r = SolveTwoBoneIK(pose.modelPositions[u], pose.modelPositions[l],
                                        pose.modelPositions[e], goal, chain.bendHint);
    Quat upperModel = (r.upper * pose.modelRotations[u]).Normalized();
    Quat lowerModel = (r.upper * r.lower * pose.modelRotations[l]).Normalized();
    int parent = parents[u];
    Quat parentModel =
        parent < 0 ? Quat::Identity() : pose.modelRotations[static_cast<size_t>(parent)];
    pose.localRotations[u] = (parentModel.Inverse() * upperModel).Normalized();
    pose.localRotations[l] = (upperModel.Inverse() * lowerModel).Normalized();
    pose.UpdateModel(parents, chain.upper);
  }
  if (rotationWeight > 0) {
    Quat wanted = Slerp(pose.modelRotations[e], endRotation.Normalized(), rotationWeight);
    pose.localRotations[e] = (pose.modelRotations[l].Inverse() * wanted).Normalized();
    pose.UpdateModel(parents, chain.end);
  }
}

}  // namespace engine
