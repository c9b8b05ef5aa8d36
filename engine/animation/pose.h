#pragma once

#include <vector>

#include "engine/core/quat.h"
#include "engine/core/vec.h"

namespace engine {

// The transforms of every bone of one rig, indexed like the rig's bones. Local transforms are
// relative to the parent bone; model transforms are in the animated object's own space (world =
// the object's transform applied to them, scale included). Bones carry no scale.
struct Pose {
  std::vector<Vec3> localPositions;
  std::vector<Quat> localRotations;
  std::vector<Vec3> modelPositions;
  std::vector<Quat> modelRotations;

  int boneCount() const { return static_cast<int>(localPositions.size()); }
  void Resize(int count);

  // Recomputes the model transforms of bones `first` and up from the local ones. `parents` gives
  // each bone's parent index (-1 for a root); parents precede their children, so every bone after
  // a changed one is brought up to date in one pass.
  void UpdateModel(const std::vector<int>& parents, int first = 0);
};

// out.local = a.local blended toward b.local by t (0 gives a, 1 gives b); all three have the same
// bone count. Model transforms of `out` are left for UpdateModel.
void BlendLocalPoses(const Pose& a, const Pose& b, float t, Pose& out);

}  // namespace engine
