#include "engine/render/hole_geometry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HoleWalls, OneQuadPerEdgeDownToTheDepthAndABottomFan) {
  // The closed square as the loop detection sends it: first and last point coincide, so the
  // closing edge has no length and gets no wall.
  const std::vector<Vec3> outline = {
      {0, 0.01f, 0}, {1, 0.01f, 0}, {1, 0.01f, 1}, {0, 0.01f, 1}, {0, 0.01f, 0}};
  Mesh walls;
  BuildHoleWalls(outline, 3, {0.3f, 0.2f, 0.4f, 1}, walls);
  ASSERT_TRUE(walls.IsValid());
  const size_t edges = 4;
  EXPECT_EQ(walls.vertices().size(), edges * 4 + outline.size());
  EXPECT_EQ(walls.triangles().size(), edges * 6 + (outline.size() - 2) * 3);
  EXPECT_NEAR(walls.bounds().min().y, 0.01f - 3, 1e-6f);
  EXPECT_NEAR(walls.bounds().max().y, 0.01f, 1e-6f);
  // Rim colours come from the wall colour; the bottom is much darker.
  EXPECT_GT(walls.colors()[0].r, 0.2f);
  EXPECT_LT(walls.colors().back().r, 0.05f);
}

TEST(HoleWalls, TooShortOutlinesGiveNothing) {
  Mesh walls;
  BuildHoleWalls({{0, 0, 0}, {1, 0, 0}}, 3, {}, walls);
  EXPECT_TRUE(walls.vertices().empty());
  EXPECT_TRUE(walls.triangles().empty());
}

// Whether the ground point (x, z) lies on one of the mesh's triangles, seen from above.
bool Covers(const Mesh& mesh, float x, float z) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) {
      return true;
    }
  }
  return false;
}

TEST(HoleRim, ABandOfItsWidthAlongEveryEdgeAndRoundEveryCornerAndNothingFarther) {
  // An L-shaped (concave) loop, closed as the loop detection sends it.
  const std::vector<Vec3> outline = {{0, 0.01f, 0}, {2, 0.01f, 0}, {2, 0.01f, 1}, {1, 0.01f, 1},
                                     {1, 0.01f, 2}, {0, 0.01f, 2}, {0, 0.01f, 0}};
  const float width = 0.1f;
  Mesh rim;
  BuildHoleRim(outline, width, rim);
  ASSERT_TRUE(rim.IsValid());
  // Just outside each edge's middle, and round the outer and the inner corner.
  const float near = 0.8f * width;
  const struct {
    float x, z;
    bool covered;
  } points[] = {{1, -near, true},
                {2 + near, 0.5f, true},
                {1.5f, 1 + near, true},
                {1 + near, 1.5f, true},
                {-near, 1, true},
                {2 + 0.6f * width, -0.6f * width, true},  // the outer corner, diagonally
                {1 + 0.6f * width, 1 + 0.6f * width, true},
                {1, -1.5f * width, false},
                {1, 0.5f, false},  // well inside: the opening itself
                {2 + 1.5f * width, 0.5f, false}};
  for (const auto& p : points) {
    EXPECT_EQ(Covers(rim, p.x, p.z), p.covered) << p.x << ", " << p.z;
  }
  for (const Vec3& v : rim.vertices()) {
    EXPECT_NEAR(v.y, 0.01f, 1e-6f);
  }
}

TEST(HoleRim, NoWidthOrTooFewPointsGiveNothing) {
  Mesh rim;
  BuildHoleRim({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0, rim);
  EXPECT_TRUE(rim.triangles().empty());
  BuildHoleRim({{0, 0, 0}, {1, 0, 0}}, 0.1f, rim);
  EXPECT_TRUE(rim.triangles().empty());
}

}  // namespace
}  // namespace engine
