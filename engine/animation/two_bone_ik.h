#pragma once

#include <vector>

#include "engine/core/quat.h"
#include "engine/core/vec.h"

namespace engine {

struct IKChain;
struct Pose;

// Rotations that bring the end of a two-segment limb to a target, all in one space: first turn
// the lower segment by `lower` about the middle joint, then the whole limb by `upper` about the
// upper joint.
struct TwoBoneRotations {
  Quat upper;
  Quat lower;
};

// Solves a limb with joints `upper`, `lower` and end point `end` for `target`. A target out of
// reach gives the straight limb pointing at it; one too close gives the limb folded as far as
// its segment lengths allow. The limb keeps its present bend plane; when it is straight,
// `bendHint` is the direction the lower segment bends toward.
TwoBoneRotations SolveTwoBoneIK(Vec3 upper, Vec3 lower, Vec3 end, Vec3 target, Vec3 bendHint);

// Applies IK for one limb to a pose whose model transforms are up to date, and brings the model
// transforms up to date again. `target` and `endRotation` are in model space; the end moves
// toward the target by `positionWeight` and turns toward `endRotation` by `rotationWeight`
// (0 leaves either as it is, 1 reaches it).
void ApplyTwoBoneIK(Pose& pose, const std::vector<int>& parents, const IKChain& chain, Vec3 target,
                    float positionWeight, Quat endRotation, float rotationWeight);

}  // namespace engine
