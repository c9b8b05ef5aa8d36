#pragma once

#include <span>
#include <vector>

#include "engine/core/vec.h"

// Whether the newest segment of a trail (world points, oldest first) crosses an older segment
// of the same trail on the ground plane (x and z). When it does, `loop` is replaced by the closed
// outline [X, P[i+1], ..., P[N-2], X], where i is the oldest crossed segment and X the crossing
// point with y = 0; the trail points keep their own y. Otherwise `loop` is left as it was.
//
// The side tests and the crossing point are fixed in 32-bit floats (the build keeps a*b - c*d
// unfused) so that every build finds the same loop and the same crossing point for the same
// trail. A segment pair the float side tests pass counts only if the two segments also cross
// properly in exact arithmetic on the same points (GroundOrientation) and the crossing point is
// finite: rounding can make the float tests pass for collinear, parallel or touching segments,
// never the exact ones, and every true crossing the float tests find is kept. Touching is not
// crossing. Trails of fewer than four points never cross (the segment just before the newest
// one shares its end with it). Allocates only when a loop is found and `loop` has too little
// capacity.
bool FindTrailLoop(std::span<const engine::Vec3> trail, std::vector<engine::Vec3>& loop);
