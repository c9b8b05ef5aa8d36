#pragma once

namespace app {

// With LOOPTRAP_STARTUP_TRACE set (to anything), the window host writes one line a start-up
// step to standard error, "startup: <ms> <step>", the milliseconds counted from the process's
// start; the last one is "first frame shown", written after the first swap. Without the
// variable nothing is written and nothing is measured.
//
// The start comes from the kernel's record of the process (one clock tick, 10 ms, of
// resolution); the gaps between steps are exact.
class StartupTrace {
 public:
  StartupTrace();
  void Step(const char* step);
  bool enabled() const { return enabled_; }

 private:
  bool enabled_ = false;
  double startMilliseconds_ = 0;  // the process's start on CLOCK_BOOTTIME
};

}  // namespace app
