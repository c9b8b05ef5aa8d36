// Whole-process figures of the game in a window against the minimal SDL2 + GL ES 3 program
// (bench_minimal_window), each measured alternately in the same run so that the machine's load
// weighs on both alike:
//  - BM_StartToFirstFrame: wall time from starting the process to its exit after showing one
//    frame (the game: `looptrap --frames 1`, its first frame the start screen over level 1);
//  - BM_PeakMemory: the largest resident set of a process over a scripted level 1 run (the
//    demo drag, 300 frames), from the kernel's accounting of the child.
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
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildResult {
  bool ok = false;
  double seconds = 0;
  double peakMegabytes = 0;
};

ChildResult RunChild(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildResult result;
  if (spawned != 0) {
    return result;
  }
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

// Runs the game and the minimal program alternately, once each per iteration, and reports
// the medians of `measure` over the pairs.
template <class Measure>
void Compare(benchmark::State& state, const std::vector<std::string>& game,
             const std::vector<std::string>& minimal, Measure measure, const char* unit) {
  std::vector<double> games, minimals, overs;
  for (auto _ : state) {
    ChildResult m = RunChild(minimal);
    ChildResult g = RunChild(game);
    if (!m.ok || !g.ok) {
      state.SkipWithError(!m.ok ? "the minimal program failed (no display?)"
                                : "the game failed (no display?)");
      return;
    }
    minimals.push_back(measure(m));
    games.push_back(measure(g));
    overs.push_back(games.back() - minimals.back());
    state.SetIterationTime(g.seconds);
  }
  state.counters["game"] = Median(games);
  state.counters["minimal"] = Median(minimals);
  state.counters["over"] = Median(overs);
  state.SetLabel(unit);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  DataDir data;
  Compare(
      state, {LOOPTRAP_EXE, "--frames", "1", "--data-dir", data.path},
      {MINIMAL_WINDOW_EXE, "--frames", "1"}, [](const ChildResult& r) { return r.seconds * 1000; },
      "milliseconds");
}

void BM_PeakMemory(benchmark::State& state) {
  DataDir data;
  Compare(
      state,
      {LOOPTRAP_EXE, "--frames", "300", "--input", LOOPTRAP_DEMO_SCRIPT, "--data-dir", data.path},
      {MINIMAL_WINDOW_EXE, "--frames", "300"}, [](const ChildResult& r) { return r.peakMegabytes; },
      "megabytes");
}

BENCHMARK(BM_StartToFirstFrame)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
