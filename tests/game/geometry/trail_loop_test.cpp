#include "game/geometry/trail_loop.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/geometry/ground_orientation.h"
#include "tests/game/geometry/exact_reference.h"

using engine::Vec3;

namespace {

constexpr float kH = 0.1f;  // trail height

// The trail of a player who walked a hook and cut back through its second segment.
const std::vector<Vec3> kHook = {{0, kH, 0}, {1, kH, 0}, {2, kH, 0},
                                 {2, kH, 1}, {1, kH, 1}, {1.5f, kH, -0.5f}};

TEST(TrailLoop, CutsTheLoopAtTheCrossedSegmentAndClosesItAtTheCrossing) {
  const Vec3 x{4.0f / 3.0f, 0, 0};
  std::vector<Vec3> loop = {{9, 9, 9}};  // whatever was there is replaced
  ASSERT_TRUE(FindTrailLoop(kHook, loop));
  // Exact: the crossing point is fixed in 32-bit arithmetic.
  const std::vector<Vec3> expected = {x, {2, kH, 0}, {2, kH, 1}, {1, kH, 1}, x};
  EXPECT_EQ(loop, expected);
}

TEST(TrailLoop, TheOldestCrossedSegmentWins) {
  // A comb: the newest segment runs back along z = 1 through the teeth at x = 1 and x = 0.
  const std::vector<Vec3> trail = {{0, 0, 0}, {0, 0, 2}, {1, 0, 2},
                                   {1, 0, 0}, {2, 0, 1}, {-1, 0, 1}};
  std::vector<Vec3> loop;
  ASSERT_TRUE(FindTrailLoop(trail, loop));
  const Vec3 x{0, 0, 1};
  const std::vector<Vec3> expected = {x, {0, 0, 2}, {1, 0, 2}, {1, 0, 0}, {2, 0, 1}, x};
  EXPECT_EQ(loop, expected);
}

TEST(TrailLoop, FindsNoLoopWhereNothingCrosses) {
  struct Case {
    const char* what;
    std::vector<Vec3> trail;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one point", {{0, 0, 0}}},
      {"two points", {{0, 0, 0}, {1, 0, 0}}},
      {"three points folding back over the first", {{0, 0, 0}, {2, 0, 0}, {1, 0, -1}}},
      {"the hook before it cuts back", {kHook.begin(), kHook.end() - 1}},
      // The newest segment ends exactly on the first segment's line.
      {"an end on an old segment", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {1, 0, 2}, {1, 0, 0}}},
      // The newest segment runs through the old point (0, 0, 1) without crossing anything else.
      {"through an old point", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {2, 0, 2}, {2, 0, 1}, {-1, 0, 1}}},
      {"a spiral that never closes",
       {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {1, 0, 4}, {1, 0, 1}, {3, 0, 1}, {3, 0, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> loop = {{7, 7, 7}};
    EXPECT_FALSE(FindTrailLoop(c.trail, loop)) << c.what;
    EXPECT_EQ(loop, (std::vector<Vec3>{{7, 7, 7}})) << c.what << ": the polygon is untouched";
  }
}

// Points `step` apart along the heading `degrees` from `origin`, each the previous one plus a
// step, as a running character's positions are: collinear only up to the rounding that
// accumulates along the way.
std::vector<Vec3> StraightRun(Vec3 origin, float degrees, float step, int count) {
  const float radians = degrees * 3.14159265f / 180.0f;
  const Vec3 stride = Vec3{std::cos(radians), 0, std::sin(radians)} * step;
  std::vector<Vec3> run;
  Vec3 p = origin;
  for (int k = 0; k < count; ++k) {
    run.push_back(p);
    p = p + stride;
  }
  return run;
}

// Every prefix of the trail, as the trail grows point by point in play, finds no loop.
void ExpectNoLoopWhileGrowing(const std::vector<Vec3>& trail, const std::string& what) {
  for (std::size_t n = 2; n <= trail.size(); ++n) {
    std::vector<Vec3> loop;
    const std::vector<Vec3> prefix(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_FALSE(FindTrailLoop(prefix, loop))
        << what << ": a loop at " << n << " points, crossing (" << loop.front().x << ", "
        << loop.front().z << ")";
  }
}

TEST(TrailLoop, AStraightRunWhoseSideTestsAreOnlyRoundingNeverCrosses) {
  // Four points of a straight run whose side values, after normalising, are about 1e-8 of
  // arbitrary sign; the plain strict tests pass both ways and the crossing point is NaN.
  const std::vector<Vec3> run = {{-2.8124559f, kH, -6.9316244f},
                                 {-2.9273388f, kH, -6.7479229f},
                                 {-3.5017536f, kH, -5.8294153f},
                                 {-3.6166365f, kH, -5.6457138f}};
  std::vector<Vec3> loop;
  EXPECT_FALSE(FindTrailLoop(run, loop));
  EXPECT_TRUE(loop.empty());
}

TEST(TrailLoop, CollinearAndParallelRunsNeverCross) {
  struct Run {
    Vec3 origin;
    float degrees;
    float step;
    int points;
  };
  const Run runs[] = {
      {{-2.81f, kH, -6.93f}, 17, 0.3f, 120},
      {{-2.81f, kH, -6.93f}, 59, 0.3f, 120},
      {{-2.81f, kH, -6.93f}, 163.4f, 0.23f, 120},
      {{-2.81f, kH, -6.93f}, 301.7f, 0.2001f, 120},
      {{0, kH, 0}, 0, 0.25f, 60},
      {{0.1f, kH, 0.2f}, 90, 0.21f, 70},
      {{7.7f, kH, -4.8f}, 211.3f, 0.27f, 90},
      {{-15.2f, kH, 18.4f}, 121.9f, 0.23f, 120},
      {{40.5f, kH, -33.3f}, 45, 0.5f, 60},
      // Far from the origin, where a play-size step is a few dozen units in the last place.
      {{1e3f, kH, -1e3f}, 71.3f, 0.23f, 80},
      {{-1.2e4f, kH, 9e3f}, 200.5f, 0.25f, 80},
      {{1e5f, kH, 3e4f}, 33.3f, 0.3f, 60},
  };
  for (const Run& r : runs) {
    const std::string what =
        "run at " + std::to_string(r.degrees) + " degrees, step " + std::to_string(r.step);
    ExpectNoLoopWhileGrowing(StraightRun(r.origin, r.degrees, r.step, r.points), what);

    // Out along the line, a short sidestep, and back along a parallel line beside it.
    std::vector<Vec3> hairpin = StraightRun(r.origin, r.degrees, r.step, r.points / 2);
    const float side = (r.degrees + 90) * 3.14159265f / 180.0f;
    const Vec3 offset{0.6f * std::cos(side), 0, 0.6f * std::sin(side)};
    for (std::size_t k = hairpin.size(); k-- > 0;) {
      hairpin.push_back(hairpin[k] + offset);
    }
    ExpectNoLoopWhileGrowing(hairpin, what + ", parallel back");
  }
}

TEST(TrailLoop, ATrailThatEndsOnItsOwnLineCrossesOnlyWhereExactGeometrySaysSo) {
  for (const float degrees : {0.0f, 33.3f, 71.9f, 145.0f, 260.2f}) {
    std::vector<Vec3> trail = StraightRun({2.37f, kH, -5.11f}, degrees, 0.31f, 12);
    const float side = (degrees + 90) * 3.14159265f / 180.0f;
    const Vec3 offset{1.5f * std::cos(side), 0, 1.5f * std::sin(side)};
    trail.push_back(trail.back() + offset);
    trail.push_back(trail[5] + offset);
    // Back onto the run exactly at one of its points: touching, never crossing.
    std::vector<Vec3> touching = trail;
    touching.push_back(trail[4]);
    ExpectNoLoopWhileGrowing(touching, "touching at " + std::to_string(degrees) + " degrees");
    // Back onto the run between two points, where rounding leaves the end a hair to one side
    // or on the line: a loop exactly when that hair lies beyond the line, the float crossing
    // point then closing it.
    trail.push_back((trail[3] + trail[4]) * 0.5f);
    std::vector<Vec3> loop;
    const exact_reference::Decision expected = exact_reference::Decide(trail);
    const bool beyond = GroundOrientation(trail[3], trail[4], trail.back()) ==
                        -GroundOrientation(trail[3], trail[4], trail[trail.size() - 2]);
    EXPECT_EQ(expected.loop.has_value(), beyond) << degrees << " degrees";
    ASSERT_EQ(FindTrailLoop(trail, loop), expected.loop.has_value()) << degrees << " degrees";
    if (expected.loop) {
      EXPECT_EQ(loop, *expected.loop) << degrees << " degrees";
    }
  }
}

TEST(TrailLoop, GenuineCrossingsKeepTheirPolygonsBitForBit) {
  // Loops a running character draws; each crossing point was recorded, in hexadecimal, from the
  // plain strict rule, and the polygon is that point, the trail after segment i up to the
  // newest segment's start, and the point again.
  auto arc = [](float cx, float cz, float rx, float rz, float from, float dA, int n) {
    std::vector<Vec3> t;
    for (int k = 0; k < n; ++k) {
      const float a = from + dA * static_cast<float>(k);
      t.push_back({cx + rx * std::cos(a), kH, cz + rz * std::sin(a)});
    }
    return t;
  };
  std::vector<Vec3> teardrop;
  for (int k = 0; k < 20; ++k) {
    teardrop.push_back({static_cast<float>(k) * 0.3f, kH, 0});
  }
  teardrop.push_back({5.5f, kH, 0.4f});
  teardrop.push_back({5.2f, kH, -0.4f});
  struct Case {
    const char* what;
    std::vector<Vec3> trail;
    std::size_t crossed;  // i, the crossed segment
    Vec3 crossing;
  };
  const Case cases[] = {
      {"circle", arc(3, -4, 2.5f, 2.5f, 0, 0.125f, 57), 4, {0x1.432bd6p+2f, 0, -0x1.4943c4p+1f}},
      {"ellipse",
       arc(-7.25f, 11.5f, 4.0f, 1.5f, 0.3f, 0.17f, 41),
       2,
       {-0x1.11a8dep+2f, 0, 0x1.8fd6c6p+3f}},
      {"a hook back across a straight run", teardrop, 17, {0x1.566668p+2f, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> expected = {c.crossing};
    expected.insert(expected.end(), c.trail.begin() + static_cast<std::ptrdiff_t>(c.crossed + 1),
                    c.trail.end() - 1);
    expected.push_back(c.crossing);
    std::vector<Vec3> loop;
    ASSERT_TRUE(FindTrailLoop(c.trail, loop)) << c.what;
    EXPECT_EQ(loop, expected) << c.what;
  }
}

// A trail that runs along an old segment from C to D (length `oldLength`, heading `degrees`,
// centred on `centre`), turns away and comes back through it at `angle` degrees with a newest
// segment of length `newLength` centred on the same point: [C, D, E, A, B].
std::vector<Vec3> Closure(Vec3 centre, float degrees, float angle, float oldLength = 0.5f,
                          float newLength = 0.3f) {
  const double heading = degrees * 3.14159265358979 / 180;
  const double back = heading + 3.14159265358979 + angle * 3.14159265358979 / 180;
  auto along = [&](double radians, double distance) {
    return Vec3{centre.x + static_cast<float>(distance * std::cos(radians)), centre.y,
                centre.z + static_cast<float>(distance * std::sin(radians))};
  };
  const Vec3 c = along(heading, -oldLength / 2);
  const Vec3 d = along(heading, oldLength / 2);
  const Vec3 e = along(heading + 1.2, 0.8);
  return {c, d, e, along(back, -newLength / 2), along(back, newLength / 2)};
}

// Points (x, z) at the trail height.
std::vector<Vec3> Flat(std::initializer_list<std::pair<float, float>> points) {
  std::vector<Vec3> trail;
  for (const auto& [x, z] : points) {
    trail.push_back({x, kH, z});
  }
  return trail;
}

std::vector<Vec3> WithHeights(std::vector<Vec3> trail, std::initializer_list<float> heights) {
  auto h = heights.begin();
  for (Vec3& p : trail) {
    p.y = *h;
    h = h + 1 == heights.end() ? heights.begin() : h + 1;
  }
  return trail;
}

std::string Describe(const std::vector<Vec3>& trail) {
  std::string text;
  char buffer[64];
  for (const Vec3& p : trail) {
    std::snprintf(buffer, sizeof buffer, " (%a, %a, %a)", p.x, p.y, p.z);
    text += buffer;
  }
  return text;
}

TEST(TrailLoop, CrossingsCountAsExactGeometryHasThem) {
  struct Case {
    std::string what;
    std::vector<Vec3> trail;
    int crossed;  // the segment whose crossing closes the loop, or -1 for none
  };
  std::vector<Case> cases = {
      // Three crossings found by the float tests that a rounding guard scaled by the distance
      // from the origin used to throw away; order C D A B.
      {"48.8 degrees, an end 2.1e-5 from the other line",
       Flat({{-8.83622932f, -9.74909306f},
             {-9.02299118f, -9.63939667f},
             {-8.95084381f, -9.68179798f},
             {-8.99127674f, -9.46955776f}}),
       0},
      {"35.5 degrees, 1.9e-5",
       Flat({{0.978547931f, -10.8984184f},
             {1.14773285f, -11.0327959f},
             {0.809956551f, -10.9247131f},
             {1.02572608f, -10.9358664f}}),
       0},
      {"68.2 degrees, 2.9e-5",
       Flat({{10.258667f, 8.59284306f},
             {10.1048012f, 8.31763077f},
             {10.4243507f, 8.41366482f},
             {10.176424f, 8.44579887f}}),
       0},
      {"a triangle of three short steps", Flat({{0, 0}, {0.3f, 0}, {0.05f, 0.2f}, {0.2f, -0.1f}}),
       0},
      {"a small loop of five points",
       Flat({{4, 4}, {4.25f, 4.02f}, {4.4f, 4.25f}, {4.2f, 4.45f}, {4.05f, 4.25f}, {4.15f, 3.9f}}),
       0},
      // Never crossing: the newest segment on an old one's line, parallel to it a float's
      // least step away, and ending exactly on it.
      {"back along an old segment", Flat({{0, 0}, {2, 0}, {2, 1}, {1.5f, 0}, {0.5f, 0}}), -1},
      {"parallel a hair away",
       Flat({{0, 0}, {2, 0}, {2, 1}, {1.5f, FLT_TRUE_MIN}, {0.5f, FLT_TRUE_MIN}}), -1},
      {"ending on an old segment far out",
       Flat({{1e5f, 1e5f}, {1e5f + 0.5f, 1e5f}, {1e5f + 0.5f, 1e5f + 0.5f}, {1e5f + 0.25f, 1e5f}}),
       -1},
  };
  // Near-tangent closures: the newest segment crosses the old one at a grazing angle.
  for (const float angle : {0.003f, 0.01f, 0.03f, 0.1f}) {
    for (const Vec3 centre :
         {Vec3{0.7f, kH, -1.3f}, Vec3{-8.9f, kH, -9.7f}, Vec3{12.6f, kH, 3.4f}}) {
      for (const float heading : {0.0f, 37.0f, 90.0f, 211.0f}) {
        cases.push_back({"near-tangent at " + std::to_string(angle) + " degrees, heading " +
                             std::to_string(heading) + ", centre x " + std::to_string(centre.x),
                         Closure(centre, heading, angle), 0});
      }
    }
  }
  // Play-size crossings far from the world's origin, and with the trail's height varying.
  for (const float distance : {1e3f, 1e4f, 1e5f}) {
    for (const float heading : {0.0f, 23.0f, 131.0f, 300.0f}) {
      for (const float angle : {30.0f, 66.6f, 90.0f, 150.0f}) {
        const Vec3 centre{distance * 0.8f, kH, -distance * 0.6f};
        const std::string what = std::to_string(angle) + " degrees " + std::to_string(distance) +
                                 " from the origin, heading " + std::to_string(heading);
        cases.push_back({what, Closure(centre, heading, angle), 0});
        cases.push_back({what + ", y varying",
                         WithHeights(Closure(centre, heading, angle), {0.1f, 3.5f, -2, 40, 0.7f}),
                         0});
      }
    }
  }
  for (const float angle : {0.1f, 45.0f, 120.0f}) {
    cases.push_back({"y varying near the origin at " + std::to_string(angle) + " degrees",
                     WithHeights(Closure({2.5f, 0, 1.5f}, 17, angle), {5, -1, 0.1f, 12, -30}), 0});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ":" + Describe(c.trail));
    const exact_reference::Decision expected = exact_reference::Decide(c.trail);
    // The table's answer is the exact one: the reference finds the crossing where it is meant to.
    ASSERT_EQ(expected.loop.has_value(), c.crossed >= 0);
    std::vector<Vec3> loop;
    const bool found = FindTrailLoop(c.trail, loop);
    EXPECT_EQ(found, c.crossed >= 0);
    if (!found || c.crossed < 0) {
      continue;
    }
    // The polygon is the float crossing point, the trail after the crossed segment up to the
    // newest segment's start, and the point again, bit for bit.
    const std::size_t n = c.trail.size();
    const Vec3 x = exact_reference::FloatCrossingPoint(c.trail[n - 2], c.trail[n - 1],
                                                       c.trail[c.crossed], c.trail[c.crossed + 1]);
    std::vector<Vec3> polygon = {x};
    polygon.insert(polygon.end(), c.trail.begin() + c.crossed + 1, c.trail.end() - 1);
    polygon.push_back(x);
    EXPECT_EQ(loop, polygon);
    EXPECT_TRUE(exact_reference::BitEqual(loop, polygon));
    EXPECT_TRUE(exact_reference::BitEqual(loop, *expected.loop));
  }
}

// Random segment pairs of play size, crossing or nearly, near the origin and far from it, flat
// and with the height varying: the loop test decides every one as the float rule filtered by
// exact geometry does, with the same polygon.
TEST(TrailLoop, AgreesWithTheFloatRuleFilteredByExactGeometry) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  const double distances[] = {1, 10, 130, 1e3, 1e4, 1e5};
  int crossings = 0;
  int floatOnly = 0;
  int exactOnly = 0;
  for (int n = 0; n < 100000; ++n) {
    const double distance = distances[n % 6] * unit(random);
    const double where = unit(random) * 6.2831853;
    const Vec3 centre{static_cast<float>(distance * std::cos(where)), kH,
                      static_cast<float>(distance * std::sin(where))};
    // Angles from grazing (1e-5 degrees) to square, and exactly zero now and then.
    const float angle =
        n % 7 == 0 ? 0.0f : static_cast<float>(std::pow(10.0, -5 + 6.95 * unit(random)));
    std::vector<Vec3> trail = Closure(centre, static_cast<float>(unit(random) * 360), angle,
                                      static_cast<float>(0.2 + 0.3 * unit(random)),
                                      static_cast<float>(0.2 + 0.3 * unit(random)));
    // Slide the newest segment along its line so that it may miss, touch or cross.
    const Vec3 slide = (trail[4] - trail[3]) * static_cast<float>(unit(random) * 2 - 1);
    trail[3] = trail[3] + slide;
    trail[4] = trail[4] + slide;
    if (n % 2 == 1) {
      trail = WithHeights(trail, {static_cast<float>(unit(random) * 6 - 1), kH,
                                  static_cast<float>(unit(random) * 6 - 1)});
    }
    const exact_reference::Decision expected = exact_reference::Decide(trail);
    std::vector<Vec3> loop;
    const bool found = FindTrailLoop(trail, loop);
    ASSERT_EQ(found, expected.loop.has_value()) << Describe(trail);
    if (found) {
      ASSERT_TRUE(exact_reference::BitEqual(loop, *expected.loop)) << Describe(trail);
      ++crossings;
    }
    floatOnly += expected.floatOnly;
    const bool exact = exact_reference::CrossProperly(trail[3], trail[4], trail[0], trail[1]);
    exactOnly += exact && !found ? 1 : 0;
  }
  RecordProperty("crossings", crossings);
  RecordProperty("floatOnly", floatOnly);
  RecordProperty("exactOnly", exactOnly);
  std::printf(
      "%d crossings; %d pairs the float tests pass that do not cross; %d exact crossings "
      "the float tests miss\n",
      crossings, floatOnly, exactOnly);
  // Both kinds of pair must be in the sample for the comparison to mean anything.
  EXPECT_GT(crossings, 10000);
  EXPECT_GT(floatOnly, 0);
}

}  // namespace
