#include "app/startup_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace app {
namespace {

// In a page the monotonic clock counts from the page's start (performance.now()), which is the
// start that matters there; the kernel's boot clock and /proc exist only on Linux.
#ifdef __EMSCRIPTEN__
constexpr clockid_t kStartClock = CLOCK_MONOTONIC;
#else
constexpr clockid_t kStartClock = CLOCK_BOOTTIME;
#endif

double BootMilliseconds() {
  timespec now{};
  clock_gettime(kStartClock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Field 22 of /proc/self/stat: the start in clock ticks since the boot. The command name in
// field 2 may hold spaces, so the count starts after its closing parenthesis. Returns a
// negative value when the file cannot be read.
double ProcessStartMilliseconds() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    return -1;
  }
  const size_t close = line.rfind(')');
  if (close == std::string::npos) {
    return -1;
  }
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Fields 3 to 21, then the start.
  for (int i = 3; i <= 21; ++i) {
    fields >> field;
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) {
    return -1;
  }
  const long perSecond = sysconf(_SC_CLK_TCK);
  return perSecond > 0 ? static_cast<double>(ticks) * 1e3 / static_cast<double>(perSecond) : -1;
}

}  // namespace

StartupTrace::StartupTrace() {
  if (std::getenv("LOOPTRAP_STARTUP_TRACE") == nullptr) {
    return;
  }
  enabled_ = true;
#ifdef __EMSCRIPTEN__
  startMilliseconds_ = 0;
#else
  startMilliseconds_ = ProcessStartMilliseconds();
#endif
  if (startMilliseconds_ < 0) {
    startMilliseconds_ = BootMilliseconds();  // steps then count from here
  }
}

void StartupTrace::Step(const char* step) {
  if (!enabled_) {
    return;
  }
  std::fprintf(stderr, "startup: %.1f %s\n", BootMilliseconds() - startMilliseconds_, step);
  std::fflush(stderr);
}

}  // namespace app
