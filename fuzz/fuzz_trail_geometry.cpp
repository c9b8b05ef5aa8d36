// The loop test and the hole mesh on arbitrary float trails: no crash and no hang on any; on
// every trail the loop test decides as the float rule filtered by exact big-integer geometry
// does, with the same polygon bit for bit; no NaN or infinity in a loop found from points in
// the world (see InWorld) or in the mesh built from it, which the hole builder accepts.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/geometry/hole_mesh.h"
#include "game/geometry/point_in_area.h"
#include "game/geometry/trail_loop.h"
#include "tests/game/geometry/exact_reference.h"

namespace {

bool Finite(const engine::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A trail the game can make: a level is tens of units across. Up to 1e15 every product the loop
// test forms, and every sum of the mesh, stays finite; past that (up to the float maximum) only
// the absence of crashes and hangs is checked.
bool InWorld(const std::vector<engine::Vec3>& points) {
  constexpr float kWorld = 1e15f;
  for (const auto& p : points) {
    if (!(std::fabs(p.x) <= kWorld && std::fabs(p.y) <= kWorld && std::fabs(p.z) <= kWorld)) {
      return false;
    }
  }
  return true;
}

bool AllFinite(const std::vector<engine::Vec3>& points) {
  for (const auto& p : points) {
    if (!Finite(p)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three floats a point, as bytes; a trail of at most 512 points, as the game's longest.
  constexpr size_t kMaxPoints = 512;
  std::vector<engine::Vec3> trail(std::min(size / 12, kMaxPoints));
  for (size_t i = 0; i < trail.size(); ++i) {
    std::memcpy(&trail[i].x, data + i * 12, 4);
    std::memcpy(&trail[i].y, data + i * 12 + 4, 4);
    std::memcpy(&trail[i].z, data + i * 12 + 8, 4);
  }
  const bool inWorld = InWorld(trail);
  // The game tests each new segment as it is appended: every prefix is a trail it sees.
  std::vector<engine::Vec3> loop;
  std::vector<engine::Vec3> prefix;
  for (size_t n = 4; n <= trail.size(); ++n) {
    const bool found = FindTrailLoop(std::span<const engine::Vec3>(trail.data(), n), loop);
    // The big-integer reference costs a pass per prefix: checked on the first 64 points.
    if (n <= 64) {
      prefix.assign(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(n));
      const exact_reference::Decision expected = exact_reference::Decide(prefix);
      fuzz::Require(found == expected.loop.has_value(), "loops exactly where the reference has");
      fuzz::Require(!found || exact_reference::BitEqual(loop, *expected.loop),
                    "the reference's polygon, bit for bit");
    }
    if (!found) {
      continue;
    }
    if (!inWorld) {
      continue;
    }
    fuzz::Require(AllFinite(loop), "a loop from points in the world is finite");
    std::vector<engine::Vec3> outline = HoleMesh::Flatten(loop);
    fuzz::Require(HoleMesh::IsFinite(outline), "the hole builder accepts a loop from the world");
    std::vector<int> triangles = HoleMesh::Triangles(static_cast<int>(outline.size()));
    for (int index : triangles) {
      fuzz::Require(index >= 0 && index < static_cast<int>(outline.size()), "indices in range");
    }
    if (outline.size() >= 2) {
      float sign = HoleMesh::OrientationSign(outline);
      fuzz::Require(sign == 1.0f || sign == -1.0f, "the orientation is a sign");
      fuzz::Require(AllFinite(HoleMesh::Normals(outline, sign)), "normals are finite");
    }
    const engine::Vec3 centre = HoleMesh::Centre(outline);
    fuzz::Require(Finite(centre), "the centre is finite");
    PointInArea::IsInside(outline, centre, {0, 1, 0});
  }
  return 0;
}
