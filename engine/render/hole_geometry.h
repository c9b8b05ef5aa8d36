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

// The rim of a hole cut along `outline`: a flat band on the ground `width` units to either side
// of every edge, with a round cap at every point so that sharp turns stay closed. The back end
// draws it only outside every hole, so what shows is one band of `width` around the opening,
// and where two holes overlap their rims never cross the opening they share. White; the
// back end tints it. `out` is overwritten; fewer than 3 points give an empty mesh.
void BuildHoleRim(const std::vector<Vec3>& outline, float width, Mesh& out);

}  // namespace engine
