/*
 * Pins down how a closed loop of ground points becomes a hole's mesh: the triangle indices, the
 * flattened outline, the outward edge normals, the centre, and the check that the numbers stay
 * finite. Index tests need only a vertex count, while the others take outlines whose last point
 * repeats the first, as a trail loop's does. Normals depend on the orientation sign, so the two
 * are tested together, with the point-in-area test as an independent judge of what lies outside.
 */
#include "game/geometry/hole_mesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <vector>

#include "game/geometry/point_in_area.h"

namespace {

using engine::Vec3;

// The strip closes in from both ends of the outline. For n = 5 it takes 0, 1, 4, then 1, 2, 4,
// then 4, 2, 3. Two points still yield one triangle, with a repeated index; fewer yield none.
TEST(HoleMesh, TrianglesZigZagFromBothEnds) {
  const struct {
    int n;
    std::vector<int> triangles;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {0, 1, 1}},
      {3, {0, 1, 2}},
      {4, {0, 1, 3, 1, 2, 3}},
      {5, {0, 1, 4, 1, 2, 4, 4, 2, 3}},
      {6, {0, 1, 5, 1, 2, 5, 5, 2, 4, 2, 3, 4}},
      {7, {0, 1, 6, 1, 2, 6, 6, 2, 5, 2, 3, 5, 5, 3, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoleMesh::Triangles(c.n), c.triangles) << "n = " << c.n;
  }
}

TEST(HoleMesh, LongOutlinesGetNMinusTwoProperTriangles) {
  for (int n = 3; n <= 41; ++n) {
    const std::vector<int> t = HoleMesh::Triangles(n);
    ASSERT_EQ(t.size(), static_cast<size_t>(3 * (n - 2))) << "n = " << n;
    std::vector<int> uses(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < t.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) {
        // These stop the test before a bad index could reach outside uses.
        ASSERT_GE(t[i + k], 0) << "n = " << n;
        ASSERT_LT(t[i + k], n) << "n = " << n;
        ++uses[static_cast<size_t>(t[i + k])];
      }
      EXPECT_TRUE(t[i] != t[i + 1] && t[i + 1] != t[i + 2] && t[i] != t[i + 2])
          << "n = " << n << ", triangle " << i / 3;
    }
    for (int v = 0; v < n; ++v) {
      EXPECT_GT(uses[static_cast<size_t>(v)], 0) << "n = " << n << ", vertex " << v;
    }
  }
}

TEST(HoleMesh, FlattenKeepsOrderAndGroundPositionAtHoleHeight) {
  const std::vector<Vec3> loop{{1, 5, 2}, {-3, -1, 4}, {0.5f, 0, -7}};
  const std::vector<Vec3> expected{{1, 0.01f, 2}, {-3, 0.01f, 4}, {0.5f, 0.01f, -7}};
  EXPECT_EQ(HoleMesh::Flatten(loop), expected);
}

// The square of side 2 from the origin, closed on its first point as a trail loop is.
std::vector<Vec3> ClosedSquare(bool counterClockwise) {
  std::vector<Vec3> square{{0, 0.01f, 0}, {2, 0.01f, 0}, {2, 0.01f, 2}, {0, 0.01f, 2}};
  if (!counterClockwise) {
    // Reversed while still open, so the closing point added below repeats the clockwise square's
    // own first point, (0, 2).
    square = {square.rbegin(), square.rend()};
  }
  square.push_back(square[0]);
  return square;
}

TEST(HoleMesh, NormalsPointOutOfTheLoopWhicheverWayItWasDrawn) {
  const std::vector<Vec3> ccw = ClosedSquare(true);
  const std::vector<Vec3> cw = ClosedSquare(false);
  // Only the difference matters here; which winding gets which sign is left open.
  EXPECT_NE(HoleMesh::OrientationSign(ccw), HoleMesh::OrientationSign(cw));

  for (const auto& outline : {ccw, cw}) {
    // Normal i belongs to the edge from point i to i + 1. For the counter-clockwise square, edge 0
    // has its middle at (1, 0) and must point to -z, so a step of 0.1 lands at z = -0.1, outside.
    // Corners of 0 and 2 have exact midpoints, which makes the equality tests below reliable.
    const std::vector<Vec3> normals =
        HoleMesh::Normals(outline, HoleMesh::OrientationSign(outline));
    ASSERT_EQ(normals.size(), outline.size());
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
      const Vec3 a = outline[i];
      const Vec3 b = outline[i + 1];
      const Vec3 mid = (a + b) * 0.5f;
      // Each side of the square has one exact outward direction.
      const Vec3 expected = mid.z == 0   ? Vec3{0, 0, -1}
                            : mid.x == 2 ? Vec3{1, 0, 0}
                            : mid.z == 2 ? Vec3{0, 0, 1}
                                         : Vec3{-1, 0, 0};
      EXPECT_EQ(normals[i], expected) << "vertex " << i;
      EXPECT_FALSE(PointInArea::IsInside(outline, mid + normals[i] * 0.1f, Vec3::Up()));
    }
    // The closing edge runs from the repeated crossing point back to itself.
    EXPECT_EQ(normals.back(), Vec3::Zero());
  }
}

TEST(HoleMesh, CentreCountsARepeatedPointTwice) {
  // The x values 0, 2, 2, 0 and the repeated 0 sum to 4, and 4 / 5 = 0.8, where the four corners
  // alone would give 1.
  const Vec3 centre = HoleMesh::Centre(ClosedSquare(true));
  EXPECT_FLOAT_EQ(centre.x, 0.8f);
  EXPECT_FLOAT_EQ(centre.z, 0.8f);
  EXPECT_EQ(centre.y, 0.01f);
}

TEST(HoleMesh, IsFiniteRefusesPointsTooFarOutForTheMesh) {
  const float inf = std::numeric_limits<float>::infinity();
  const float h = HoleMesh::kHeight;
  // Finite coordinates are not enough, since sums and differences can overflow: three x values of
  // 3e38 add up to 9e38, beyond the float maximum of about 3.4e38. At a million units floats are
  // still 0.0625 apart, so sides of 2 stay exact.
  const struct {
    const char* what;
    std::vector<Vec3> outline;
    bool finite;
  } cases[] = {
      {"a square", ClosedSquare(true), true},
      {"a square a million units out",
       {{1e6f, h, 1e6f}, {1e6f + 2, h, 1e6f}, {1e6f + 2, h, 1e6f + 2}, {1e6f, h, 1e6f}},
       true},
      {"an infinite point", {{0, h, 0}, {2, h, inf}, {0, h, 2}, {0, h, 0}}, false},
      // The loop the trail (0, 0) (2, 0) (3, FLT_MAX) (3, -FLT_MAX) (1, 1) (1, -1) closes: every
      // point finite, but the edge between the two far points has an infinite difference.
      {"an edge from FLT_MAX to -FLT_MAX",
       {{1, h, 0}, {2, h, 0}, {3, h, FLT_MAX}, {3, h, -FLT_MAX}, {1, h, 1}, {1, h, 0}},
       false},
      {"points whose mean overflows", {{3e38f, h, 0}, {3e38f, h, 1}, {3e38f, h, 2}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoleMesh::IsFinite(c.outline), c.finite) << c.what;
  }
}

}  // namespace
