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
//   bench_minimal_window --frames N --game-shaders
//                                              the same, but first builds the game's shader
//                                              programs with its back end's resource cache
//                                              and draws one small triangle with each on
//                                              every frame: the least a program pays to draw
//                                              with those shaders (a software GL compiles
//                                              each on first use), to tell that cost from
//                                              the game's own
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/gl/gl.h"
#include "engine/render/gl/resource_cache.h"
#include "engine/render/gl/shaders.h"

namespace {

// The game's shader programs, built by the back end's own resource cache, each drawing one
// small triangle a frame.
class GameShaderTriangles {
 public:
  // An empty string on success.
  std::string Build() {
    if (!cache_.Build()) {
      return "the game's shader programs do not build";
    }
    glReleaseShaderCompiler();  // as the back end does once its programs are linked
    // One small triangle near a corner, in both the sprite's pixel space and clip space.
    const float corners[] = {10, 10, 0, 30, 10, 0, 10, 30, 0};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The per-instance attributes the mesh programs read, as constants: an identity placement
    // and normal matrix, a white tint.
    for (GLuint column = 0; column < 4; ++column) {
      const float unit[4] = {column == 0 ? 1.f : 0.f, column == 1 ? 1.f : 0.f,
                             column == 2 ? 1.f : 0.f, column == 3 ? 1.f : 0.f};
      glVertexAttrib4fv(4 + column, unit);
      if (column < 3) {
        glVertexAttrib3f(8 + column, unit[0], unit[1], unit[2]);
      }
    }
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glVertexAttrib4f(11, 1, 1, 1, 1);
    return "";
  }

  void Draw() const {
    glBindVertexArray(vao_);
    const auto& sprite = cache_.spriteProgram();
    glUseProgram(sprite.id);
    glUniform2f(sprite.screenSize, 750, 1335);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Pixels to clip space for the mesh programs, so that every triangle covers a few pixels.
    const float toClip[16] = {2.f / 750, 0, 0, 0, 0, 2.f / 1335, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    for (int mode = 0; mode < engine::gl::kMeshModeCount; ++mode) {
      const auto& mesh = cache_.meshProgram(mode);
      glUseProgram(mesh.id);
      glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, toClip);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  }

  ~GameShaderTriangles() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    cache_.DeleteAll();
  }

 private:
  engine::gl::ResourceCache cache_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
};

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
  void Frame(const GameShaderTriangles* triangles = nullptr) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.5f, 0.8f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (triangles != nullptr) {
      triangles->Draw();
    }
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
  const bool gameShaders = argc == 4 && std::strcmp(argv[3], "--game-shaders") == 0;
  if ((argc == 3 || gameShaders) && std::strcmp(argv[1], "--frames") == 0) {
    const int frames = std::atoi(argv[2]);
    MinimalWindow window;
    if (std::string error = window.Open(); !error.empty()) {
      std::fprintf(stderr, "bench_minimal_window: %s\n", error.c_str());
      return 1;
    }
    std::optional<GameShaderTriangles> triangles;
    if (gameShaders) {
      if (std::string error = triangles.emplace().Build(); !error.empty()) {
        std::fprintf(stderr, "bench_minimal_window: %s\n", error.c_str());
        return 1;
      }
    }
    const bool trace = std::getenv("LOOPTRAP_STARTUP_TRACE") != nullptr;
    for (int i = 0; i < frames; ++i) {
      window.Frame(triangles ? &*triangles : nullptr);
      if (i == 0 && triangles && glGetError() != GL_NO_ERROR) {
        std::fputs("bench_minimal_window: drawing with the game's shaders failed\n", stderr);
        return 1;
      }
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
