#pragma once

#include <vector>

#include "engine/core/vec.h"

// How to move a round body of `radius` standing at `at` inside the closed `outline` (a hole) so
// that it no longer overhangs the rim: toward the outline's centroid by the radius less its
// distance to the nearest edge, never past the centroid. Zero when it already clears every edge.
// Ground plane only (the result's y is 0). Allocates nothing.
engine::Vec3 RimClearance(const std::vector<engine::Vec3>& outline, engine::Vec3 at, float radius);
