#include "game/geometry/trail_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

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

TEST(TrailLoop, ATrailThatEndsOnItsOwnLineWithoutCrossingFindsNoLoop) {
  // The newest segment ends on an old segment, at a point rounding leaves a hair to either side.
  for (const float degrees : {0.0f, 33.3f, 71.9f, 145.0f, 260.2f}) {
    std::vector<Vec3> trail = StraightRun({2.37f, kH, -5.11f}, degrees, 0.31f, 12);
    const float side = (degrees + 90) * 3.14159265f / 180.0f;
    const Vec3 offset{1.5f * std::cos(side), 0, 1.5f * std::sin(side)};
    trail.push_back(trail.back() + offset);
    trail.push_back(trail[5] + offset);
    trail.push_back((trail[3] + trail[4]) * 0.5f);  // back onto the run, between two points
    ExpectNoLoopWhileGrowing(trail, "touching at " + std::to_string(degrees) + " degrees");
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

}  // namespace
