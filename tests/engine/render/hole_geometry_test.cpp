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

}  // namespace
}  // namespace engine
