/*
 * Checks the shift that RimClearance returns for a round body near the rim of a square hole. A
 * table of positions and radii feeds one parameterised test, and a separate test covers an empty
 * outline.
 */
#include "game/feedback/rim_clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 4 x 4 hole around the origin on the ground.
const std::vector<engine::Vec3> kSquare = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};

// `expected` is the displacement to add to `at`, not the final position.
struct Case {
  const char* name;
  engine::Vec3 at;
  float radius;
  engine::Vec3 expected;
};

class RimClearanceTest : public ::testing::TestWithParam<Case> {};

TEST_P(RimClearanceTest, MovesTheBodyJustClearOfTheRimTowardTheMiddle) {
  const Case& c = GetParam();
  const engine::Vec3 shift = RimClearance(kSquare, c.at, c.radius);
  EXPECT_NEAR(shift.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(shift.y, 0, 1e-6f);
  EXPECT_NEAR(shift.z, c.expected.z, 1e-4f);
}

// The shift is as long as the radius exceeds the distance to the nearest edge: at x = 1.9 that
// distance is 0.1, so radius 0.4 gives 0.3. Radius 5 would ask for 3.5 but stops after 0.5, at the
// middle.
INSTANTIATE_TEST_SUITE_P(
    Square, RimClearanceTest,
    ::testing::Values(Case{"WellInside", {0.5f, 0, 0}, 0.4f, {0, 0, 0}},
                      Case{"JustClear", {1.6f, 0, 0}, 0.4f, {0, 0, 0}},
                      Case{"OverhangingOneSide", {1.9f, 0, 0}, 0.4f, {-0.3f, 0, 0}},
                      Case{"OnTheRim", {0, 0, -2}, 0.5f, {0, 0, 0.5f}},
                      // Toward the middle, not straight off the nearest edge.
                      Case{"NearACorner",
                           {1.8f, 0, 1.8f},
                           0.4f,
                           {-0.2f / std::sqrt(2.0f), 0, -0.2f / std::sqrt(2.0f)}},
                      Case{"WiderThanTheHoleStopsInTheMiddle", {0.5f, 0, 0}, 5, {-0.5f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RimClearance, NoOutlineNoShift) {
  const engine::Vec3 shift = RimClearance({}, {1, 0, 1}, 0.5f);
  EXPECT_EQ(shift.x, 0);
  EXPECT_EQ(shift.z, 0);
}

}  // namespace
