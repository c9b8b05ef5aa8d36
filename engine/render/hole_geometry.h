#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/render/mesh.h"

namespace engine {

// The inside of a hole cut along `outline` (points in order, closed from the last back to the
// first): a wall quad down `depth` units under every edge of non-zero length, and a bottom fan
// at that depth. Colours run from `wallColor` at the rim to near black at the bottom, each wall
// a little lighter or darker by its facing so the shape reads. Both sides of the walls are
// meant to be drawn. `out` is overwritten; an outline of fewer than 3 points gives an empty mesh.
void BuildHoleWalls(const std::vector<Vec3>& outline, float depth, Color wallColor, Mesh& out);

}  // namespace engine
