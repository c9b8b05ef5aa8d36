/*
 * Drives RoutineRunner with small coroutines and made-up frame numbers, so timing is exact and no
 * real time passes. Start runs a routine up to its first wait, and later Tick calls resume it.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// The coroutine keeps a reference to the log, which must outlive the routine.
Routine Steps(std::vector<int>& log) {
  log.push_back(0);
  co_await WaitFrame{};
  log.push_back(1);
  co_await WaitFrame{};
  log.push_back(2);
}

TEST(RoutineRunner, StartRunsToFirstWaitAndEachFrameResumesOneStep) {
  RoutineRunner runner;
  std::vector<int> log;
  RoutineId id = runner.Start(nullptr, Steps(log), 1);
  EXPECT_EQ(log, (std::vector<int>{0}));
  runner.Tick(1 / 60.0f, 1);  // same frame as the start: no resumption
  EXPECT_EQ(log, (std::vector<int>{0}));
  runner.Tick(1 / 60.0f, 2);
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  runner.Tick(1 / 60.0f, 3);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(runner.IsRunning(id));
  EXPECT_EQ(runner.Count(), 0u);
}

Routine WaitThenMark(float seconds, int& marks) {
  co_await WaitSeconds{seconds};
  ++marks;
}

// At 60 ticks a second, 0.05 s takes 3 frames and 0.1 s takes 6; rounding in the summed ticks must
// not add another.
TEST(RoutineRunner, WaitSecondsResumesOnTheFrameTheTimeIsReached) {
  struct Case {
    float seconds;
    int framesUntilResume;
  };
  for (Case c : {Case{1 / 60.0f, 1}, Case{0.05f, 3}, Case{0.1f, 6}}) {
    RoutineRunner runner;
    int marks = 0;
    runner.Start(nullptr, WaitThenMark(c.seconds, marks), 0);
    int frame = 0;
    // The cap makes a routine that never resumes fail the check instead of hanging.
    while (marks == 0 && frame < 100) {
      runner.Tick(1 / 60.0f, ++frame);
    }
    EXPECT_EQ(frame, c.framesUntilResume) << "wait of " << c.seconds << " s";
  }
}

TEST(RoutineRunner, StoppedRoutineNeverResumesAndOwnerStopEndsAllItsRoutines) {
  RoutineRunner runner;
  std::vector<int> a, b;
  // Only the address matters; it identifies the owner.
  int owner = 0;
  RoutineId first = runner.Start(&owner, Steps(a), 1);
  runner.Start(&owner, Steps(b), 1);
  runner.Stop(first);
  runner.Tick(1 / 60.0f, 2);
  EXPECT_EQ(a, (std::vector<int>{0}));
  EXPECT_EQ(b, (std::vector<int>{0, 1}));
  runner.StopAllOwnedBy(&owner);
  runner.Tick(1 / 60.0f, 3);
  EXPECT_EQ(b, (std::vector<int>{0, 1}));
  EXPECT_EQ(runner.Count(), 0u);
}

}  // namespace
}  // namespace engine
