#include "engine/physics/ray_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Capsules of radius 0.5 whose cap centres are 1 apart, along each axis in turn.
TEST(RayShapes, CapsuleHitsItsSideAndItsCapsAlongEveryAxis) {
  struct Case {
    const char* what;
    Vec3 origin, direction;  // in a frame where the capsule lies along y
    bool hits;
    float distance;
    Vec3 normal;
  };
  const float capDepth = 0.5f - std::sqrt(0.25f - 0.09f);  // a ray 0.3 off the axis
  const Case cases[] = {
      {"side", {-3, 0.2f, 0}, {1, 0, 0}, true, 2.5f, {-1, 0, 0}},
      {"top cap, straight down", {0, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
      {"bottom cap off the axis",
       {0.3f, -5, 0},
       {0, 1, 0},
       true,
       4 + capDepth,
       (Vec3{0.3f, -std::sqrt(0.25f - 0.09f), 0} * 2)},
      {"past the top", {-3, 1.01f, 0}, {1, 0, 0}, false, 0, {}},
      {"from inside", {0, 0.9f, 0}, {1, 0, 0}, false, 0, {}},
      {"pointing away", {-3, 0, 0}, {-1, 0, 0}, false, 0, {}},
  };
  for (int axis = 0; axis < 3; ++axis) {
    // Maps the y-axis frame of the table onto the capsule's axis.
    auto map = [axis](Vec3 v) {
      return axis == 1 ? v : (axis == 0 ? Vec3{v.y, v.z, v.x} : Vec3{v.z, v.x, v.y});
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", axis " + std::to_string(axis));
      float t = -1;
      Vec3 n;
      ASSERT_EQ(RayCapsule(0.5f, 0.5f, axis, map(c.origin), map(c.direction), 10, t, n), c.hits);
      if (c.hits) {
        EXPECT_NEAR(t, c.distance, 1e-5f);
        EXPECT_NEAR(Distance(n, map(c.normal)), 0, 1e-5f);
      }
    }
  }
}

TEST(RayShapes, BoxAndSphereEdgeCases) {
  float t;
  Vec3 n;
  // Parallel to a pair of faces, outside them: never hits.
  EXPECT_FALSE(RayBox({1, 1, 1}, {-5, 1.5f, 0}, {1, 0, 0}, 10, t, n));
  // Parallel and inside the slab: hits the face across.
  ASSERT_TRUE(RayBox({1, 1, 1}, {-5, 0.99f, 0}, {1, 0, 0}, 10, t, n));
  EXPECT_FLOAT_EQ(t, 4);
  EXPECT_EQ(n, (Vec3{-1, 0, 0}));
  // Exactly at the reach counts; a little short does not.
  EXPECT_TRUE(RayBox({1, 1, 1}, {-5, 0, 0}, {1, 0, 0}, 4, t, n));
  EXPECT_FALSE(RayBox({1, 1, 1}, {-5, 0, 0}, {1, 0, 0}, 3.99f, t, n));
  // Behind the origin.
  EXPECT_FALSE(RayBox({1, 1, 1}, {5, 0, 0}, {1, 0, 0}, 10, t, n));
  // A sphere grazed at its edge and missed just beside it.
  EXPECT_TRUE(RaySphere({0, 0, 0}, 1, {-5, 0.999f, 0}, {1, 0, 0}, 10, t, n));
  EXPECT_FALSE(RaySphere({0, 0, 0}, 1, {-5, 1.001f, 0}, {1, 0, 0}, 10, t, n));
}

}  // namespace
}  // namespace engine
