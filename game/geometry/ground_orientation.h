#pragma once

#include "engine/core/vec.h"

// The sign of (to.x - from.x) * (p.z - from.z) - (to.z - from.z) * (p.x - from.x), the ground-
// plane cross product of the line's direction and the way to `p`, decided exactly on the 32-bit
// coordinates as given: +1 or -1 for the two sides of the line through `from` and `to`, 0 when
// `p` lies exactly on it. Only x and z take part. Rounding never flips a side or puts a point on
// the line. Needs finite coordinates.
int GroundOrientation(engine::Vec3 from, engine::Vec3 to, engine::Vec3 p);

// Whether the segments from a to b and from c to d cross properly on the ground plane, in exact
// arithmetic: c and d strictly on opposite sides of the line through a and b, and a and b
// strictly on opposite sides of the line through c and d. Touching, collinear and parallel
// segments never cross. Needs finite coordinates.
bool SegmentsCrossProperly(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d);
