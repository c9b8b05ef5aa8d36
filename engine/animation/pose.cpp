/*
 * Sizes poses, derives model transforms from local ones, and blends local transforms. Blending
 * leaves the model side stale, so UpdateModel has to follow it.
 */
#include "engine/animation/pose.h"

namespace engine {

void Pose::Resize(int count) {
  size_t n = static_cast<size_t>(count);
  localPositions.assign(n, Vec3::Zero());
  localRotations.assign(n, Quat::Identity());
  modelPositions.assign(n, Vec3::Zero());
  modelRotations.assign(n, Quat::Identity());
}

void Pose::UpdateModel(const std::vector<int>& parents, int first) {
  int count = boneCount();
  // Bones before `first` are not touched, so their model transforms must already be current.
  for (int i = first < 0 ? 0 : first; i < count; ++i) {
    size_t b = static_cast<size_t>(i);
    int parent = parents[b];
    if (parent < 0) {
      modelPositions[b] = localPositions[b];
      modelRotations[b] = localRotations[b];
    } else {
      size_t p = static_cast<size_t>(parent);
      // The parent was finished earlier in this pass. An unrotated parent at (0, 1, 0) and a local
      // offset of (0, 0.5, 0) give (0, 1.5, 0).
      modelPositions[b] = modelPositions[p] + modelRotations[p] * localPositions[b];
      modelRotations[b] = (modelRotations[p] * localRotations[b]).Normalized();
    }
  }
}

void BlendLocalPoses(const Pose& a, const Pose& b, float t, Pose& out) {
  size_t count = out.localPositions.size();
  for (size_t i = 0; i < count; ++i) {
    out.localPositions[i] = Lerp(a.localPositions[i], b.localPositions[i], t);
    out.localRotations[i] =
        Slerp(a.localRotations[i], b.localRotations[i], Clamp01(t)).Normalized();
  }
}

}  // namespace engine
