/*
 * Checks the bot's decisions from hand-made observations, without a running game. Playing()
 * supplies a bare level, each test adds enemies, obstacles or end screens, and the planner answers
 * with an intent per frame or with a corrected heading. Plan() keeps state between calls, such as
 * the waits before a press or tap, so tests of it call it frame after frame on one planner. The
 * tests of SafeHeading() make a single call on a fresh planner.
 */
#include "bot/planner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bot {
namespace {

using engine::Vec3;

// A level's floor with its walls, the play screen up, the character at `at` facing +z.
Observation Playing(Vec3 at) {
  Observation seen;
  seen.levelShown = seen.playShown = true;
  // The rectangles run min x, max x, min z, max z. The walls are 0.6 thick and their inner faces
  // lie on the edges of the ground. No enemy is placed, which by itself makes Plan() lift.
  seen.ground = {-8, 8, -13, 13};
  seen.walls = {{-8.6f, -8.0f, -13, 13},
                {8.0f, 8.6f, -13, 13},
                {-8, 8, 13.0f, 13.6f},
                {-8, 8, -13.6f, -13.0f}};
  seen.playerPosition = at;
  seen.playerForward = {0, 0, 1};
  return seen;
}

TEST(Planner, LiftsWithNothingToPlayAndWaitsOnTheEndScreens) {
  Planner planner(1, false);
  Observation seen = Playing({0, 0, 0});
  EXPECT_EQ(planner.Plan(seen).kind, Intent::Kind::Lift);  // no enemy left
  // With an enemy present, the lifts below must come from the clear screen and not from an empty
  // enemy list.
  seen.enemies.push_back({{0, 0, 5}, false});
  seen.playShown = false;
  seen.clearShown = true;
  for (int frame = 0; frame < 200; ++frame) {
    EXPECT_EQ(planner.Plan(seen).kind, Intent::Kind::Lift);  // one attempt: no next level
  }
}

TEST(Planner, TapsTheNextButtonWhenItGoesOnPlaying) {
  Planner planner(1, true);
  Observation seen = Playing({0, 0, 0});
  seen.playShown = false;
  seen.clearShown = true;
  seen.nextButton = {300, 100, 150, 60};
  int taps = 0;
  for (int frame = 0; frame < 100; ++frame) {
    Intent intent = planner.Plan(seen);
    if (intent.kind == Intent::Kind::Tap) {
      ++taps;
      // The tap goes to the button's centre: 300 + 150 / 2 = 375 and 100 + 60 / 2 = 130.
      EXPECT_FLOAT_EQ(intent.screenPoint.x, 375);
      EXPECT_FLOAT_EQ(intent.screenPoint.y, 130);
    }
  }
  EXPECT_GE(taps, 1);
  EXPECT_LE(taps, 3);  // a player reads the screen between taps
}

TEST(Planner, StartsTowardAStandingEnemy) {
  Planner planner(3, false);
  Observation seen = Playing({0, 0, -9});
  seen.enemies.push_back({{0, 0, 3}, false});
  Intent intent;
  // The first press comes after a wait, so up to 40 frames are allowed and the loop stops at the
  // first steering intent.
  for (int frame = 0; frame < 40 && intent.kind != Intent::Kind::Steer; ++frame) {
    intent = planner.Plan(seen);
  }
  ASSERT_EQ(intent.kind, Intent::Kind::Steer);
  EXPECT_GT(intent.heading.z, 0.5f);  // toward the circle round the enemy, 12 units north
}

TEST(Planner, SafeHeadingKeepsTheWantedOneWithNothingNear) {
  Planner planner(1, false);
  Observation seen = Playing({0, 0, 0});
  // The chaser is about 7 units away and at a right angle to the wanted heading.
  seen.enemies.push_back({{5, 0, -5}, true});
  Vec3 wanted = Vec3{1, 0, 1}.Normalized();
  EXPECT_EQ(planner.SafeHeading(seen, wanted), wanted);
}

TEST(Planner, SafeHeadingTurnsAwayFromWhatIsAhead) {
  struct Case {
    const char* what;
    void (*place)(Observation&);
  };
  const Case cases[] = {
      {"a chaser",
       [](Observation& s) {
         s.enemies.push_back({{0, 0, 1.6f}, true});
       }},
      {"a standing enemy",
       [](Observation& s) {
         s.enemies.push_back({{0, 0, 1.2f}, false});
       }},
      {"a falling body",
       [](Observation& s) {
         s.sinking.push_back({0, -0.3f, 1.2f});
       }},
      {"a box",
       [](Observation& s) {
         s.obstacles.push_back({-0.5f, 0.5f, 0.9f, 1.9f});
       }},
      {"the north wall",
       [](Observation& s) {
         // This leaves 0.8 units to the wall's inner face at z = 13.
         s.playerPosition = {0, 0, 12.2f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Planner planner(1, false);
    Observation seen = Playing({0, 0, 0});
    c.place(seen);
    Vec3 heading = planner.SafeHeading(seen, {0, 0, 1});
    // For a heading of length 1, z below 0.75 means a turn of at least about 41 degrees from
    // straight ahead.
    EXPECT_LT(heading.z, 0.75f) << heading.x << " " << heading.z;
  }
}

TEST(Planner, SafeHeadingLeavesAWallItIsPressedAgainstWithAChaserNear) {
  Planner planner(1, false);
  // The wall's face at x = 8 is 0.7 away and the chaser stands 3.3 behind, so fleeing straight
  // from the chaser would run into the wall.
  Observation seen = Playing({7.3f, 0, 0});
  seen.playerForward = {1, 0, 0};
  seen.enemies.push_back({{4, 0, 0}, true});
  Vec3 heading = planner.SafeHeading(seen, {1, 0, 0});
  EXPECT_LT(heading.x, 0.5f) << heading.x << " " << heading.z;
}

TEST(Planner, TheSameSeedPlansTheSameAndAnotherMayNot) {
  auto headings = [](uint32_t seed) {
    Planner planner(seed, false);
    Observation seen = Playing({0, 0, -9});
    seen.startShown = true;
    seen.playShown = false;
    seen.enemies.push_back({{0, 0, 3}, false});
    std::vector<int> kinds;
    for (int frame = 0; frame < 40; ++frame) {
      kinds.push_back(static_cast<int>(planner.Plan(seen).kind));
    }
    return kinds;
  };
  EXPECT_EQ(headings(7), headings(7));
  bool anyDiffers = false;
  // Two seeds may happen to draw the same wait, so one differing seed among those tried is enough.
  // Seed 7 itself compares equal and does no harm.
  for (uint32_t seed = 1; seed < 10 && !anyDiffers; ++seed) {
    anyDiffers = headings(seed) != headings(7);
  }
  EXPECT_TRUE(anyDiffers);  // the press waits a seeded while on the start screen
}

}  // namespace
}  // namespace bot
