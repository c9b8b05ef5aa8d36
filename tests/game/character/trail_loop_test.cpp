#include "game/systems/trail_loop.h"

#include <gtest/gtest.h>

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

}  // namespace
