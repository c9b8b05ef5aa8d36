// Whole-process figures of the game in a window against the minimal SDL2 + GL ES 3 program
// (bench_minimal_window), each measured alternately in the same run so that the machine's load
// weighs on both alike:
//  - BM_StartToFirstFrame: wall time from starting the process to its first frame shown (the
//    "first frame shown" line both programs write with LOOPTRAP_STARTUP_TRACE set, read
//    through a pipe); the game runs `--frames 1`, its first frame the start screen over level
//    1. Counters *_exit: the same runs timed to their exit;
//  - BM_PeakMemory: the largest resident set of a process over a scripted level 1 run (the
//    demo drag, 300 frames, seed 1), from the kernel's accounting of the child.
// Every run of the game gets a data folder of its own, so that each starts from level 1.
// Counters: game, minimal and over (the game minus the minimal program, the medians of the
// pairs), in milliseconds or megabytes.
//
//   xvfb-run -a -s "-screen 0 1400x1600x24" bench_process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstFrameLine = "first frame shown";

struct ChildResult {
  bool ok = false;
  double seconds = 0;            // start to exit
  double firstFrameSeconds = 0;  // start to the "first frame shown" line; 0: none
  double peakMegabytes = 0;
};

// Runs `args` with the start-up trace on, its standard output thrown away and its standard
// error read here, line by line, to time the first frame.
ChildResult RunChild(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    env.emplace_back(*e);
  }
  env.emplace_back("LOOPTRAP_STARTUP_TRACE=1");
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  ChildResult result;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return result;
  }
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    pending.append(buffer, static_cast<size_t>(got));
    if (result.firstFrameSeconds == 0 && pending.find(kFirstFrameLine) != std::string::npos) {
      result.firstFrameSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (pending.size() > 2 * sizeof buffer) {
      pending.erase(0, pending.size() - sizeof buffer);  // keep the tail: a line may straddle
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    return result;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

class DataDir {
 public:
  DataDir() {
    std::string pattern = (fs::temp_directory_path() / "looptrap-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      path = pattern;
    }
  }
  ~DataDir() {
    std::error_code ignored;
    if (!path.empty()) {
      fs::remove_all(path, ignored);
    }
  }
  std::string path;
};

// The game's command line for one run, given the data folder made for it.
using GameCommand = std::vector<std::string> (*)(const std::string& dataDir);

// Runs the game (in a new data folder each time) and the minimal program alternately, once
// each per iteration, and reports the medians of each of `measures` over the pairs: the first
// as game, minimal and over, the others with their name after an underscore.
template <class Measure>
void Compare(benchmark::State& state, GameCommand game, const std::vector<std::string>& minimal,
             const std::vector<std::pair<std::string, Measure>>& measures, const char* unit) {
  std::vector<std::vector<double>> games(measures.size()), minimals(measures.size()),
      overs(measures.size());
  for (auto _ : state) {
    DataDir data;
    ChildResult m = RunChild(minimal);
    ChildResult g = RunChild(game(data.path));
    if (!m.ok || !g.ok) {
      state.SkipWithError(!m.ok ? "the minimal program failed (no display?)"
                                : "the game failed (no display?)");
      return;
    }
    for (size_t i = 0; i < measures.size(); ++i) {
      const double mv = measures[i].second(m);
      const double gv = measures[i].second(g);
      if (mv <= 0 || gv <= 0) {
        state.SkipWithError("a program showed no first frame (no \"first frame shown\" line)");
        return;
      }
      minimals[i].push_back(mv);
      games[i].push_back(gv);
      overs[i].push_back(gv - mv);
    }
    state.SetIterationTime(g.seconds);
  }
  for (size_t i = 0; i < measures.size(); ++i) {
    const std::string suffix = measures[i].first.empty() ? "" : "_" + measures[i].first;
    state.counters["game" + suffix] = Median(games[i]);
    state.counters["minimal" + suffix] = Median(minimals[i]);
    state.counters["over" + suffix] = Median(overs[i]);
  }
  state.SetLabel(unit);
}

using Measure = double (*)(const ChildResult&);

// The game shows its first frame and exits.
std::vector<std::string> GameFirstFrame(const std::string& dataDir) {
  return {LOOPTRAP_EXE, "--frames", "1", "--data-dir", dataDir};
}
// The game plays 300 frames of level 1 from the demo script.
std::vector<std::string> GameLevelOneDemo(const std::string& dataDir) {
  return {LOOPTRAP_EXE, "--frames", "300",        "--input", LOOPTRAP_DEMO_SCRIPT, "--level", "1",
          "--seed",     "1",        "--data-dir", dataDir};
}
double FirstFrameMilliseconds(const ChildResult& r) {
  return r.firstFrameSeconds * 1000;
}
double PeakMegabytes(const ChildResult& r) {
  return r.peakMegabytes;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  Compare<Measure>(state, GameFirstFrame, {MINIMAL_WINDOW_EXE, "--frames", "1"},
                   {{"", FirstFrameMilliseconds},
                    {"exit", [](const ChildResult& r) { return r.seconds * 1000; }}},
                   "milliseconds");
}

void BM_PeakMemory(benchmark::State& state) {
  Compare<Measure>(state, GameLevelOneDemo, {MINIMAL_WINDOW_EXE, "--frames", "300"},
                   {{"", PeakMegabytes}}, "megabytes");
}

// The same two figures against the minimal program that also builds the game's shader programs
// and draws one triangle with each: what a software GL charges any program for those shaders
// (compiling them, its compiler's code and state) is then on both sides, and "over" is the
// game's own.
void BM_StartToFirstFrameOverGameShaders(benchmark::State& state) {
  Compare<Measure>(state, GameFirstFrame, {MINIMAL_WINDOW_EXE, "--frames", "1", "--game-shaders"},
                   {{"", FirstFrameMilliseconds}}, "milliseconds");
}

void BM_PeakMemoryOverGameShaders(benchmark::State& state) {
  Compare<Measure>(state, GameLevelOneDemo,
                   {MINIMAL_WINDOW_EXE, "--frames", "300", "--game-shaders"}, {{"", PeakMegabytes}},
                   "megabytes");
}

BENCHMARK(BM_StartToFirstFrame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrameOverGameShaders)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOverGameShaders)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
