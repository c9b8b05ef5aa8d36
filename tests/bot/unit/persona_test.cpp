/*
 * Checks how a persona's limits are laid over perfect play: what the player sees, how the finger
 * moves and when it lifts. HumanSight, PointerDriver and HumanHabits each carry state from one
 * call to the next, so the tests feed them frame by frame, in order. Persona times are in seconds,
 * which the tests turn into frames at 60 a second. To study one trait, a test copies a persona and
 * switches off the traits that would blur the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "bot/human_habits.h"
#include "bot/human_sight.h"
#include "bot/persona.h"
#include "bot/pointer_driver.h"

namespace bot {
namespace {

using Action = engine::ScriptedInputSource::Action;

const Persona& Named(const char* name) {
  const Persona* persona = FindPersona(name);
  EXPECT_NE(persona, nullptr) << name;
  return *persona;
}

Intent Steer(float x, float z) {
  Intent intent;
  intent.kind = Intent::Kind::Steer;
  intent.heading = {x, 0, z};
  return intent;
}

TEST(Persona, TheTableNamesEachPlayerOnceWithTheExpertFirst) {
  std::set<std::string_view> names;
  for (const Persona& persona : Personas()) {
    EXPECT_TRUE(names.insert(persona.name).second) << persona.name;
  }
  EXPECT_EQ(DefaultPersona().name, "expert");
  EXPECT_TRUE(DefaultPersona().expert());
  EXPECT_FALSE(Named("casual").expert());
  EXPECT_GT(Named("beginner").reactionSeconds, Named("casual").reactionSeconds);
  EXPECT_EQ(FindPersona("pro"), nullptr);
  EXPECT_EQ(PersonaNames(), "expert, casual, beginner");
}

TEST(HumanSight, TheExpertSeesEachFrameAsItIs) {
  HumanSight sight(DefaultPersona());
  Observation now;
  now.enemies.push_back({{1, 0, 2}, false, false});
  const Observation& seen = sight.See(now);
  // The same address, not just equal content: for the expert the observation is passed through
  // without a copy or a filter.
  EXPECT_EQ(&seen, &now);
  EXPECT_EQ(seen.enemies.size(), 1u);  // off the screen, still seen
}

TEST(HumanSight, SeesTheSceneAReactionLateButItsOwnCharacterNow) {
  const Persona& casual = Named("casual");
  const int delay = static_cast<int>(std::lround(casual.reactionSeconds * 60));
  HumanSight sight(casual);
  Observation now;
  now.enemies.push_back({});
  for (int frame = 0; frame < 60; ++frame) {
    now.enemies[0].position = {static_cast<float>(frame), 0, 0};
    now.playerPosition = {0, 0, static_cast<float>(frame)};
    now.openHoles = frame;
    const Observation& seen = sight.See(now);
    ASSERT_EQ(seen.enemies.size(), 1u);
    // Until a reaction time has passed, the first frame is all there is to see, so the value stays
    // at 0. With a delay of 12, frame 20 would show frame 8.
    int expected = std::max(0, frame - delay);
    EXPECT_EQ(seen.enemies[0].position.x, static_cast<float>(expected)) << "frame " << frame;
    EXPECT_EQ(seen.openHoles, expected);
    EXPECT_EQ(seen.playerPosition.z, static_cast<float>(frame));
  }
}

TEST(HumanSight, SeesNothingOffTheScreenAndKeepsAwayFromAFallingBodyWhileItShows) {
  Persona quick = Named("casual");
  // With no delay, the result of a single See call shows the screen filter alone.
  quick.reactionSeconds = 0;
  HumanSight sight(quick);
  Observation now;
  now.enemies = {{{0, 0, 1}, true, true}, {{0, 0, 9}, false, false}};
  now.obstacles = {GroundBox{0, 1, 0, 1, true}, GroundBox{5, 6, 5, 6, false}};
  // Deeper than the expert's reach (it still catches above -1.2), not yet out of sight; one
  // out of sight; one on the screen's far side.
  now.falling = {
      {{2, -1.5f, 0}, false, true}, {{3, -2.5f, 0}, false, true}, {{4, -0.5f, 0}, false, false}};
  // Left empty, so an entry in seen.sinking can only come from the falling list.
  now.sinking = {};
  const Observation& seen = sight.See(now);
  ASSERT_EQ(seen.enemies.size(), 1u);
  EXPECT_EQ(seen.enemies[0].position.z, 1.f);
  ASSERT_EQ(seen.obstacles.size(), 1u);
  EXPECT_EQ(seen.obstacles[0].minX, 0.f);
  // Of the three bodies only the one at -1.5 is kept: -2.5 is too deep, and the one at -0.5 is off
  // the screen.
  ASSERT_EQ(seen.sinking.size(), 1u);
  EXPECT_EQ(seen.sinking[0].x, 2.f);
}

TEST(HumanSight, CarriesAChaserOnAlongItsMotionAndRemembersOneOffTheScreen) {
  const Persona& casual = Named("casual");
  HumanSight sight(casual);
  Observation now;
  // A chaser running straight along +x at 0.05 a frame, and a standing enemy that the camera
  // loses at frame 30.
  now.enemies = {{{0, 0, 0}, true, true}, {{5, 0, 5}, false, true}};
  const Observation* seen = nullptr;
  for (int frame = 0; frame < 60; ++frame) {
    now.enemies[0].position.x = 0.05f * static_cast<float>(frame);
    now.enemies[1].onScreen = frame < 30;
    seen = &sight.See(now);
  }
  ASSERT_EQ(seen->enemies.size(), 2u);
  // The last x is 0.05 * 59 = 2.95. A view 12 frames old would show 2.35, and 12 more steps of
  // 0.05 make up the difference.
  EXPECT_NEAR(seen->enemies[0].position.x, now.enemies[0].position.x, 0.01f)
      << "seen where it is now, though seen late";
  EXPECT_EQ(seen->enemies[1].position.z, 5.f) << "remembered where it stood";
}

TEST(PersonaHand, StepsInWholePixelsAlongTheHeadingWithASmallWobble) {
  PointerDriver hand(Named("casual"), 7);
  hand.SetScreen(750, 1335);
  auto down = hand.Next(Steer(1, 0), 1);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->action, Action::Down);
  float lastX = down->x;
  int moves = 0;
  for (int64_t frame = 2; frame < 40; ++frame) {
    auto event = hand.Next(Steer(1, 0), frame);
    if (!event) {
      continue;  // the same pixel again: a touch screen reports nothing
    }
    ASSERT_EQ(event->action, Action::Move);
    EXPECT_EQ(event->x, std::round(event->x));
    EXPECT_EQ(event->y, std::round(event->y));
    EXPECT_NEAR(event->y, down->y, 8.f);  // wobble, no drift
    lastX = event->x;
    ++moves;
  }
  EXPECT_GT(moves, 30);
  // Frames 2 to 39 make 38 steps after the press. Rounding and wobble may shift the end by some
  // pixels but must not add up over the steps.
  EXPECT_NEAR(lastX - down->x, 38 * Named("casual").stepPixels, 8.f);
}

TEST(PersonaHand, TurnsItsDirectionOfTravelAtAFiniteRate) {
  Persona steady = Named("casual");
  // Noise and rounding could bend the measured angle by more than the 1e-3 allowed below.
  steady.motorNoisePixels = 0;
  steady.wholePixels = false;
  PointerDriver hand(steady, 1);
  hand.SetScreen(750, 1335);
  hand.Next(Steer(1, 0), 1);
  auto first = hand.Next(Steer(1, 0), 2);
  auto turned = hand.Next(Steer(-1, 0), 3);  // a reversal, asked for at once
  ASSERT_TRUE(first && turned);
  float dx = turned->x - first->x, dy = turned->y - first->y;
  float angle = std::atan2(dy, dx);
  // The first step ran along +x, so the angle of the second is the turn made in one frame, in
  // radians. The sign is dropped because a reversal may go round either side.
  EXPECT_NEAR(std::abs(angle), steady.handTurnRate / 60, 1e-3f);
}

TEST(PersonaHand, TheSameSeedMovesTheSameAndAnotherDoesNot) {
  auto path = [](uint32_t seed) {
    PointerDriver hand(Named("beginner"), seed);
    hand.SetScreen(750, 1335);
    std::string events;
    for (int64_t frame = 1; frame < 30; ++frame) {
      if (auto e = hand.Next(Steer(0.6f, 0.8f), frame)) {
        events += std::to_string(e->x) + "," + std::to_string(e->y) + ";";
      }
    }
    return events;
  };
  EXPECT_EQ(path(3), path(3));
  EXPECT_NE(path(3), path(4));
}

TEST(HumanHabits, LiftsForThePauseAfterEachLoop) {
  Persona pausing = Named("casual");
  pausing.lateLiftShare = 0;
  HumanHabits habits(pausing, 1);
  Observation seen;
  seen.playShown = true;
  EXPECT_EQ(habits.Shape(Steer(1, 0), seen).kind, Intent::Kind::Steer);
  seen.openHoles = 1;
  const int pause = static_cast<int>(std::lround(pausing.loopPauseSeconds * 60));
  for (int frame = 0; frame < pause; ++frame) {
    EXPECT_EQ(habits.Shape(Steer(1, 0), seen).kind, Intent::Kind::Lift) << frame;
  }
  // The hole is still open here: a rise in openHoles starts a pause, not a count above zero.
  EXPECT_EQ(habits.Shape(Steer(1, 0), seen).kind, Intent::Kind::Steer);
}

TEST(HumanHabits, ALateLiftRunsOnAlongTheLastHeading) {
  Persona late = Named("casual");
  // A share of 1 makes the lift late whatever the seed draws, and with no loop pause the timing
  // below comes from the late lift alone.
  late.lateLiftShare = 1;
  late.loopPauseSeconds = 0;
  HumanHabits habits(late, 1);
  Observation seen;
  seen.playShown = true;
  // Gives the habits the heading to run on with; the lifts asked for below bring none of their
  // own.
  habits.Shape(Steer(0, 1), seen);
  const int frames = static_cast<int>(std::lround(late.lateLiftSeconds * 60));
  for (int frame = 0; frame < frames; ++frame) {
    Intent held = habits.Shape(Intent{}, seen);
    ASSERT_EQ(held.kind, Intent::Kind::Steer) << frame;
    EXPECT_EQ(held.heading.z, 1.f);
  }
  EXPECT_EQ(habits.Shape(Intent{}, seen).kind, Intent::Kind::Lift);
  EXPECT_EQ(habits.Shape(Intent{}, seen).kind, Intent::Kind::Lift);  // one late lift, not more
}

}  // namespace
}  // namespace bot
