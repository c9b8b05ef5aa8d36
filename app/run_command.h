#pragma once

#include <functional>

#include "app/command_line.h"

namespace app {

// Runs `run` and turns the faults the game reports by exception into one message on standard
// error and their exit status: 2 for bad content, a bad input script or a bad file given, 1
// for an internal error. Returns what `run` returns when nothing is thrown.
int ReportingFaults(const std::function<int()>& run);

// What the parsed command line asks for: the help text, a content tool, a headless run, or
// else `runWindow` (each host has its own window loop). Faults are reported as above.
int RunOptions(const Options& options, const std::function<int(const Options&)>& runWindow);

}  // namespace app
