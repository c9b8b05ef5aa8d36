/*
 * Checks the two-bone solver by applying the rotations it returns and comparing the resulting
 * joint positions with geometry worked out by hand. Solved turns a limb and a pair of rotations
 * into new joints, which the tests hold against the target, the segment lengths or the expected
 * bend. The targets cover the reachable range, beyond full stretch and inside the smallest fold.
 */
#include "engine/animation/two_bone_ik.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct Limb {
  Vec3 upper, lower, end;
};

// The joint positions after applying the solver's rotations.
Limb Solved(const Limb& limb, const TwoBoneRotations& r) {
  Vec3 a = limb.lower - limb.upper;
  Vec3 b = limb.end - limb.lower;
  Vec3 lower = limb.upper + r.upper * a;
  // The lower rotation acts on its segment first, and the upper one then turns the whole arm.
  // r.lower is therefore relative to the upper segment, not a rotation in the outer space.
  Vec3 end = limb.upper + r.upper * (a + r.lower * b);
  return {limb.upper, lower, end};
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two segments of 0.3 each, so this limb reaches distances from 0 to 0.6.
const Limb kStraightDown{{0, 0, 0}, {0, -0.3f, 0}, {0, -0.6f, 0}};
// The same lengths with a right angle at the middle joint.
const Limb kBentElbow{{0, 0, 0}, {0, -0.3f, 0}, {0, -0.3f, 0.3f}};
const Limb kUnequal{{1, 2, 3}, {1, 2, 3.4f}, {1.2f, 2, 3.4f}};  // segments 0.4 and 0.2

// The targets lie within reach. The last is offset by (0.3, -0.3, 0.1), about 0.44 long, between
// the 0.2 and 0.6 that unequal segments allow.
TEST(TwoBoneIK, ReachableTargetsAreReachedWithSegmentLengthsKept) {
  struct Case {
    const char* name;
    Limb limb;
    Vec3 target;
  };
  const Case cases[] = {
      {"straight limb, target ahead", kStraightDown, {0, -0.2f, 0.3f}},
      {"straight limb, target along its own line", kStraightDown, {0, -0.4f, 0}},
      {"straight limb, target above", kStraightDown, {0.1f, 0.4f, 0.1f}},
      {"bent limb, target to the side", kBentElbow, {0.35f, -0.2f, 0.1f}},
      {"bent limb, target at full reach", kBentElbow, {0, 0, -0.6f}},
      {"bent limb, target near the shoulder", kBentElbow, {0.02f, -0.03f, 0.01f}},
      {"unequal segments", kUnequal, Vec3{1, 2, 3} + Vec3{0.3f, -0.3f, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limb out = Solved(
        c.limb, SolveTwoBoneIK(c.limb.upper, c.limb.lower, c.limb.end, c.target, Vec3::Forward()));
    ExpectNear(out.end, c.target, 1e-4f);
    // Holds only if the returned rotations are unit quaternions; a scaled one would stretch a
    // segment.
    EXPECT_NEAR(Distance(out.upper, out.lower), Distance(c.limb.upper, c.limb.lower), 1e-5f);
    EXPECT_NEAR(Distance(out.lower, out.end), Distance(c.limb.lower, c.limb.end), 1e-5f);
  }
}

TEST(TwoBoneIK, UnreachableTargetGivesAStraightLimbPointingAtIt) {
  // Distances of 2, about 3.16 and about 0.87, all past the 0.6 reach.
  const Vec3 targets[] = {{2, 0, 0}, {0, 3, 1}, {-0.5f, -0.5f, -0.5f}};
  for (Vec3 target : targets) {
    for (const Limb& limb : {kStraightDown, kBentElbow}) {
      Limb out =
          Solved(limb, SolveTwoBoneIK(limb.upper, limb.lower, limb.end, target, Vec3::Forward()));
      Vec3 direction = (target - limb.upper).Normalized();
      ExpectNear(out.lower, limb.upper + direction * 0.3f, 1e-4f);
      ExpectNear(out.end, limb.upper + direction * 0.6f, 1e-4f);
    }
  }
}

TEST(TwoBoneIK, TargetInsideTheInnerReachFoldsTheLimbTowardIt) {
  // The distance of 0.1 is less than the 0.2 between the segment lengths, so the target can't be
  // touched.
  Vec3 target = kUnequal.upper + Vec3{0, 0.1f, 0};
  Limb out = Solved(kUnequal, SolveTwoBoneIK(kUnequal.upper, kUnequal.lower, kUnequal.end, target,
                                             Vec3::Forward()));
  // Fully folded, the end is 0.4 - 0.2 from the upper joint, on the way to the target.
  ExpectNear(out.end, kUnequal.upper + Vec3{0, 0.2f, 0}, 1e-3f);
}

TEST(TwoBoneIK, StraightLimbBendsTowardTheHint) {
  // With the target on the limb's own line the bend plane comes from the hint: the lower
  // segment swings toward +z, so the middle joint moves to -z.
  Limb out =
      Solved(kStraightDown, SolveTwoBoneIK(kStraightDown.upper, kStraightDown.lower,
                                           kStraightDown.end, {0, -0.4f, 0}, Vec3::Forward()));
  EXPECT_NEAR(out.lower.x, 0, 1e-5f);
  // Sides of 0.3, 0.3 and 0.4 put the middle joint sqrt(0.09 - 0.04), about 0.224, off the line,
  // so -0.2 leaves a small margin.
  EXPECT_LT(out.lower.z, -0.2f);
  ExpectNear(out.end, {0, -0.4f, 0}, 1e-4f);
}

}  // namespace
}  // namespace engine
