/*
 * Builds trail ribbons from lists of points and checks the mesh that LineRenderer derives from
 * them. Points and width go in, through setters or direct writes to the fields, and ribbon()
 * returns a mesh that matches the current values. Each point yields a left and a right vertex, so
 * the tests find point i at vertices 2i and 2i + 1.
 */
#include "engine/render/line_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Returns the reference that line.ribbon() gives, so the line has to stay alive while the mesh is
// read.
const Mesh& RibbonOf(LineRenderer& line, const std::vector<Vec3>& points, float width = 0.4f) {
  line.width = width;
  line.SetPositions(points.data(), static_cast<int>(points.size()));
  return line.ribbon();
}

TEST(LineRibbon, TwoVerticesPerPointAndTwoTrianglesPerSegment) {
  for (int n : {2, 3, 10, 57}) {
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) {
      float a = static_cast<float>(i) * 0.3f;
      // A curve of radius 3 that drifts along z, so successive segments change direction and later
      // turns do not lie on earlier ones.
      points.push_back({3 * std::cos(a), 0.1f, 3 * std::sin(a) + 0.2f * static_cast<float>(i)});
    }
    LineRenderer line;
    const Mesh& ribbon = RibbonOf(line, points);
    EXPECT_EQ(ribbon.vertices().size(), static_cast<size_t>(2 * n)) << n;
    // Six indices per segment: 10 points give 20 vertices and 9 * 6 = 54 indices.
    EXPECT_EQ(ribbon.triangles().size(), static_cast<size_t>(6 * (n - 1))) << n;
    EXPECT_TRUE(ribbon.IsValid()) << n;
  }
}

TEST(LineRibbon, LiesFlatInThePlaneOfThePointsAroundEachPoint) {
  // A zig-zag trail at the trail height, with a sharp turn and a repeated point.
  const std::vector<Vec3> points = {{0, 0.1f, 0}, {1, 0.1f, 1}, {2, 0.1f, 0},
                                    {2, 0.1f, 0}, {2, 0.1f, 2}, {-1, 0.1f, 2.2f}};
  LineRenderer line;
  const Mesh& ribbon = RibbonOf(line, points, 0.5f);
  for (size_t i = 0; i < points.size(); ++i) {
    Vec3 left = ribbon.vertices()[2 * i];
    Vec3 right = ribbon.vertices()[2 * i + 1];
    EXPECT_FLOAT_EQ(left.y, 0.1f) << i;
    EXPECT_FLOAT_EQ(right.y, 0.1f) << i;
    // The repeated point makes a segment of zero length, and normalizing its direction carelessly
    // would give NaN here.
    ASSERT_TRUE(std::isfinite(left.x) && std::isfinite(left.z)) << i;
    // The point sits midway between its two ribbon vertices, at least half the width from each
    // (more at a mitred corner, at most twice that).
    Vec3 mid = (left + right) * 0.5f;
    EXPECT_NEAR(Distance(mid, points[i]), 0, 1e-5f) << i;
    float half = Distance(left, points[i]);
    // With a width of 0.5 the half width is 0.25, and a mitre may stretch it to 0.5 at the sharp
    // turn.
    EXPECT_GE(half, 0.25f - 1e-5f) << i;
    EXPECT_LE(half, 0.5f + 1e-5f) << i;
  }
  for (const Vec3& n : ribbon.normals()) {
    EXPECT_EQ(n, Vec3::Up());
  }
}

TEST(LineRibbon, StraightTrailKeepsItsWidthAndLeftIsLeft) {
  LineRenderer line;
  const Mesh& ribbon = RibbonOf(line, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 0.3f);
  for (int i = 0; i < 3; ++i) {
    Vec3 left = ribbon.vertices()[2 * i];
    Vec3 right = ribbon.vertices()[2 * i + 1];
    EXPECT_NEAR(Distance(left, right), 0.3f, 1e-6f);
    // Running along +z, left is -x seen from above.
    EXPECT_LT(left.x, right.x);
  }
}

TEST(LineRibbon, FewerThanTwoPointsDrawNothing) {
  LineRenderer line;
  EXPECT_TRUE(RibbonOf(line, {}).vertices().empty());
  EXPECT_TRUE(RibbonOf(line, {{1, 0, 1}}).triangles().empty());
  // All points in one place: a ribbon with no length but finite vertices.
  const Mesh& still = RibbonOf(line, {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}});
  for (const Vec3& v : still.vertices()) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
  }
}

TEST(LineRibbon, RebuildsWhenThePointsChangeThroughAnyRoute) {
  LineRenderer line;
  RibbonOf(line, {{0, 0, 0}, {0, 0, 1}});
  // The version tells whether the mesh was rebuilt, so asking again without a change must return
  // the same number.
  uint32_t version = line.ribbon().version();
  EXPECT_EQ(line.ribbon().version(), version) << "unchanged points keep the mesh";
  line.positions.push_back({1, 0, 1});  // written directly, as content and code may
  EXPECT_EQ(line.ribbon().vertices().size(), 6u);
  line.SetPosition(0, {0, 0, -1});
  // The first segment runs along z, so the vertex is offset only in x and keeps the z of its
  // point.
  EXPECT_EQ(line.ribbon().vertices()[0].z, -1);
  line.SetPositionCount(2);
  EXPECT_EQ(line.positionCount(), 2);
  // Shrinking keeps the leading points and drops the third.
  EXPECT_EQ(line.GetPosition(1), (Vec3{0, 0, 1}));
  EXPECT_EQ(line.ribbon().vertices().size(), 4u);
  // Width has no setter, so the change must be noticed when ribbon() is next called. Vertices 2
  // and 3 are the pair of point 1.
  line.width = 1;
  EXPECT_NEAR(Distance(line.ribbon().vertices()[2], line.ribbon().vertices()[3]), 1, 1e-6f);
  EXPECT_THROW(line.GetPosition(2), std::out_of_range);
}

TEST(LineRibbon, TailFadesInOverTheFadeLength) {
  LineRenderer line;
  line.fadeLength = 1;
  const Mesh& ribbon = RibbonOf(line, {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}, {0, 0, 3}});
  EXPECT_FLOAT_EQ(ribbon.colors()[0].a, 0);
  EXPECT_FLOAT_EQ(ribbon.colors()[2].a, 0.5f);
  // The distances from the start are 0, 0.5, 1 and 3. Divided by the fade length of 1 they give
  // the alpha, which stays at 1 from there on. The even indices read the left vertices.
  EXPECT_FLOAT_EQ(ribbon.colors()[4].a, 1);
  EXPECT_FLOAT_EQ(ribbon.colors()[6].a, 1);
}

}  // namespace
}  // namespace engine
