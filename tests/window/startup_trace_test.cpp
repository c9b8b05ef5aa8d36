// LOOPTRAP_STARTUP_TRACE: the window host's start-up steps on standard error, the last one the
// first frame shown, which the start-up benchmark times.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "window_run.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

// One parsed trace line: "startup: 12.5 window open" gives 12.5 and "window open".
struct TraceLine {
  double milliseconds = 0;
  std::string step;
};

// Picks the trace lines out of a run's standard error in the order written and skips all other
// output. A line without a readable time fails the test but is still added, with time 0 and an
// empty step, because the failed stream reads nothing more.
std::vector<TraceLine> TraceLines(const std::string& err) {
  std::vector<TraceLine> lines;
  std::istringstream in(err);
  std::string line;
  const std::string prefix = "startup: ";
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so a prefix
    // further along does not count.
    if (line.rfind(prefix, 0) != 0) {
      continue;
    }
    std::istringstream fields(line.substr(prefix.size()));
    TraceLine traced;
    fields >> traced.milliseconds;
    EXPECT_FALSE(fields.fail()) << "no time in: " << line;
    // Drops the blanks after the number; getline then takes the rest whole, since step names
    // contain spaces.
    fields >> std::ws;
    std::getline(fields, traced.step);
    lines.push_back(traced);
  }
  return lines;
}

// The run takes the variable from this process's environment, so it is set before the run and
// removed after it, leaving nothing for the next test.
RunResult RunWithTrace(const DisplayAccess& display, const TempDir& dir, bool trace) {
  if (trace) {
    setenv("LOOPTRAP_STARTUP_TRACE", "1", 1);
  } else {
    // A value inherited from the shell would otherwise turn the trace on in the run that must have
    // none.
    unsetenv("LOOPTRAP_STARTUP_TRACE");
  }
  // A script paces the frames: a window without the focus (another test's) would pause.
  const fs::path demo = fs::absolute("content/demo/level1.input");
  RunResult run = RunLooptrap(display, dir.path(), "--input '" + demo.string() + "' --frames 3");
  unsetenv("LOOPTRAP_STARTUP_TRACE");
  return run;
}

TEST(StartupTrace, NamesTheStepsInOrderUpToTheFirstFrameShown) {
  DisplayAccess display = FindDisplay();
  if (!display.available) {
    GTEST_SKIP() << display.reason;
  }
  TempDir dir;
  RunResult run = RunWithTrace(display, dir, true);
  if (run.noWindow) {
    GTEST_SKIP() << "no window can be opened: " << run.err;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<TraceLine> lines = TraceLines(run.err);
  // The session and its scene load beside the window's opening: their two lines come in order
  // between the first and the join, the others in this order.
  const std::vector<std::string> hostSteps = {
      "window host entered", "window open",      "session and first scene joined",
      "GL back end ready",   "feedback devices", "first frame run",
      "first frame shown"};
  const std::vector<std::string> loaderSteps = {"session and services", "first scene loaded"};
  std::vector<TraceLine> host, loader;
  for (const TraceLine& line : lines) {
    // An unknown step counts as a host line, so an extra or misspelt one fails the checks below.
    const bool fromLoader =
        std::find(loaderSteps.begin(), loaderSteps.end(), line.step) != loaderSteps.end();
    (fromLoader ? loader : host).push_back(line);
  }
  // The sizes must match before the loops index the expected names and host[0] and host[2].
  ASSERT_EQ(host.size(), hostSteps.size()) << run.err;
  ASSERT_EQ(loader.size(), loaderSteps.size()) << run.err;
  for (size_t i = 0; i < host.size(); ++i) {
    EXPECT_EQ(host[i].step, hostSteps[i]);
    EXPECT_GE(host[i].milliseconds, 0) << host[i].step;
    if (i > 0) {
      // Equal times pass: 0, 3.2, 3.2 is in order.
      EXPECT_GE(host[i].milliseconds, host[i - 1].milliseconds) << host[i].step;
    }
  }
  for (size_t i = 0; i < loader.size(); ++i) {
    EXPECT_EQ(loader[i].step, loaderSteps[i]);
    // host[0] is the entry and host[2] the join, so with those at 0 and 40 a loader time of 25
    // passes and 41 fails.
    EXPECT_GE(loader[i].milliseconds, host[0].milliseconds) << loader[i].step;
    EXPECT_LE(loader[i].milliseconds, host[2].milliseconds) << loader[i].step;
  }
  // The split lost the order between the two groups; this shows that no loader line comes after
  // the last host step.
  EXPECT_EQ(lines.back().step, "first frame shown");
}

TEST(StartupTrace, WithoutTheVariableNothingIsWritten) {
  DisplayAccess display = FindDisplay();
  if (!display.available) {
    GTEST_SKIP() << display.reason;
  }
  TempDir dir;
  RunResult run = RunWithTrace(display, dir, false);
  if (run.noWindow) {
    GTEST_SKIP() << "no window can be opened: " << run.err;
  }
  // A run that failed early could also leave no trace, so success is checked first.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("startup:"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace window_test
