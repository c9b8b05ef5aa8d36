// The yardstick for every window figure: the least an SDL2 + GL ES 3 program does to show
// frames in a 750 x 1335 window (the game's own size and context attributes, no multisampling,
// vsync off), so that the game's figures are read as what it adds over this, measured in the
// same run on the same machine.
//
//   bench_minimal_window                       the median of 1200 frames of clear + swap, as
//                                              bench_window_frame gives the game's (Google
//                                              Benchmark); counters p90_ms and cpu_ms, the
//                                              process's CPU time a frame over all its threads
//   bench_minimal_window --frames N            shows N cleared frames and exits (bench_process
//                                              times it and reads its peak memory); with
//                                              LOOPTRAP_STARTUP_TRACE set it writes "startup:
//                                              first frame shown" after the first swap, the
//                                              line the game writes at the same point
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/gl/gl.h"

namespace {

struct MinimalWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  // An empty string on success.
  std::string Open() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      return std::string("no display: ") + SDL_GetError();
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750, 1335,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
      return std::string("no window: ") + SDL_GetError();
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
      return std::string("no GL ES 3 context: ") + SDL_GetError();
    }
    SDL_GL_SetSwapInterval(0);
    return "";
  }
  void Frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.5f, 0.8f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  ~MinimalWindow() {
    if (context != nullptr) {
      SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_Quit();
  }
};

// CPU time of the whole process so far, every thread (a software GL's rasteriser threads too).
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_MinimalWindowFrame(benchmark::State& state) {
  MinimalWindow window;
  if (std::string error = window.Open(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 60; ++i) {
    window.Frame();
  }
  constexpr int kFrames = 1200;
  std::vector<double> frames;
  frames.reserve(kFrames);
  for (auto _ : state) {
    frames.clear();
    const double cpuBefore = ProcessCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      window.Frame();
      frames.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) / kFrames * 1000;
    std::sort(frames.begin(), frames.end());
    state.SetIterationTime(frames[frames.size() / 2]);
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10] * 1000;
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window.window, &width, &height);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(std::to_string(width) + " x " + std::to_string(height) + " pixels, " +
                 (renderer != nullptr ? renderer : "unknown renderer"));
}

BENCHMARK(BM_MinimalWindowFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
    const int frames = std::atoi(argv[2]);
    MinimalWindow window;
    if (std::string error = window.Open(); !error.empty()) {
      std::fprintf(stderr, "bench_minimal_window: %s\n", error.c_str());
      return 1;
    }
    const bool trace = std::getenv("LOOPTRAP_STARTUP_TRACE") != nullptr;
    for (int i = 0; i < frames; ++i) {
      window.Frame();
      if (i == 0 && trace) {
        std::fputs("startup: first frame shown\n", stderr);
        std::fflush(stderr);
      }
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
