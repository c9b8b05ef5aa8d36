// Frames of the game in a window drawn with GL ES 3: level 1 with 1, 20, 50 and 100 enemies
// chasing the character while it runs a wide circle round them, the trail at full length. A
// frame is measured as the window host runs it (the game session's frame, the window's events,
// the swap), with vsync off, so the figure is what a frame costs rather than the display's rate.
// bench_minimal_window measures the yardstick program in the same conditions; scripts/bench
// runs both and gives the game's frame as a ratio of it.
//
// On a display, or with Mesa's software GL in a virtual one:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x1600x24" bench_window_frame
// The time column is the median frame; counters: p90_ms; run_ms and swap_ms, the medians of the
// frame's two halves (the game session's frame: rules, render collection and GL calls, which on
// a software GL include the vertex work; then the window's events and the swap: the rest of the
// rasterising and the copy to the display); cpu_ms, the process's CPU time a frame over all its
// threads (steadier than the wall time on a busy machine); frames (how many were timed), chasing
// (enemies moving 200 frames in, all of them when the premise holds), draws, triangles and
// ground_depth (1 when the ground went through the depth test) of the last frame; the label gives
// the drawable size and the GL renderer.
//
// LOOPTRAP_BENCH_SCREENSHOT=DIR times nothing: it writes DIR/arena-N.png instead, a still of
// frame kShotFrame with the N enemies packed in front of the character (in the timed runs they
// start out of view), to compare the look of two builds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/input/scripted_input_source.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;
// Frames before the measured ones: start-up, the fade, every enemy seeing the character and
// setting off after it. Then at most kMeasuredFrames are timed, ending early if an enemy
// catches the character (the level's failure screen), but never fewer than kMinMeasured.
constexpr int kSettleFrames = 240;
constexpr int kMeasuredFrames = 400;
constexpr int kMinMeasured = 200;
// The character runs a circle of this radius, world units, that starts 2 units north of its
// start (the short stretch up) and bends toward -x. The trail (14 long) never closes a loop of
// this size.
constexpr float kRunRadius = 12;
constexpr float kStartZ = -9;  // level 1's PlayerStart
constexpr float kCircleCenterX = -kRunRadius, kCircleCenterZ = kStartZ + 2.2f;
// The arena is widened to this half size so that the circle fits; the view shows only the
// character's surroundings, so the pixels drawn stay those of a level.
constexpr float kArenaHalf = 30;
// Enemies start packed round the circle's centre in rings this far apart (a little more than
// an agent's diameter, 0.8), and see this far, so that every one of them chases from the start
// and a hundred still fit well inside the circle.
constexpr float kSpawnSpacing = 0.9f;
constexpr float kSightRange = 30;
constexpr float kPlayerSpeed = 6.5f;  // GameSettings.playerMoveSpeed, world units per second

// The still: the crowd's centre this far in front of the character, shot before it moves.
constexpr float kShotCenterZ = kStartZ + 5;
constexpr int kShotFrame = 40;

// Spawn points for `count` enemies: a centre, then rings 0.9, 1.8... out, each as full as the
// spacing allows.
std::vector<std::pair<float, float>> SpawnPoints(int count, float centerX, float centerZ) {
  std::vector<std::pair<float, float>> points;
  for (int ring = 0; static_cast<int>(points.size()) < count; ++ring) {
    const float radius = kSpawnSpacing * static_cast<float>(ring);
    const int fits = ring == 0 ? 1 : static_cast<int>(2 * kPi * radius / kSpawnSpacing);
    for (int i = 0; i < fits && static_cast<int>(points.size()) < count; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(fits);
      points.push_back({centerX + radius * std::cos(a), centerZ + radius * std::sin(a)});
    }
  }
  return points;
}

nlohmann::json Read(const fs::path& path) {
  return nlohmann::json::parse(std::ifstream(path));
}

// Sets a box's collider size and its mesh's scale alike.
void Resize(nlohmann::json& object, float x, float z) {
  object["components"][0]["size"] = {x, 1, z};
  object["children"][0]["scale"] = {x, 1, z};
}

// A temporary copy of the content whose level 1 is widened to the arena, with `enemies` spawn
// points round the circle's centre (in front of the character for the still) and a sight range
// that reaches the character.
class BenchContent {
 public:
  BenchContent(int enemies, bool still) {
    std::string pattern = (fs::temp_directory_path() / "looptrap-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return;
    }
    root = pattern;
    fs::copy(LOOPTRAP_SOURCE_CONTENT, root / "content", fs::copy_options::recursive);
    const fs::path level = root / "content" / "prefabs" / "levels" / "level1.json";
    nlohmann::json prefab = Read(level);
    for (auto& child : prefab["root"]["children"]) {
      const std::string name = child.value("name", "");
      if (name == "Ground") {
        Resize(child, 2 * kArenaHalf, 2 * kArenaHalf);
      } else if (name == "Walls") {
        for (auto& wall : child["children"]) {
          const std::string side = wall.value("name", "");
          const float sign = side == "North" || side == "East" ? 1.0f : -1.0f;
          if (side == "North" || side == "South") {
            wall["position"][2] = sign * (kArenaHalf + 0.3f);
            Resize(wall, 2 * kArenaHalf + 1.2f, 0.6f);
          } else {
            wall["position"][0] = sign * (kArenaHalf + 0.3f);
            Resize(wall, 0.6f, 2 * kArenaHalf);
          }
        }
      } else if (name == "Enemies") {
        child["children"] = nlohmann::json::array();
        int index = 0;
        for (auto [x, z] : still ? SpawnPoints(enemies, 0, kShotCenterZ)
                                 : SpawnPoints(enemies, kCircleCenterX, kCircleCenterZ)) {
          child["children"].push_back(
              {{"name", "Spawn" + std::to_string(index++)}, {"position", {x, 0, z}}});
        }
      }
    }
    std::ofstream(level) << prefab.dump(1);
    const fs::path settings = root / "content" / "assets" / "settings" / "GameSettings.json";
    nlohmann::json game = Read(settings);
    game["eyeLen"] = kSightRange;
    std::ofstream(settings) << game.dump(1);
  }
  ~BenchContent() {
    std::error_code ignored;
    if (!root.empty()) {
      fs::remove_all(root, ignored);
    }
  }

  fs::path root;
  std::string error;
};

// The finger: down after the fade, up for a short stretch, then round a circle at the
// character's own turning rate until the script ends.
std::string RunScript(int lastFrame) {
  std::ostringstream out;
  float x = 360, y = 600;
  int frame = 41;
  out << frame << " down " << x << " " << y << "\n";
  for (int i = 0; i < 20; ++i) {
    y += 4;
    out << ++frame << " move " << x << " " << y << "\n";
  }
  const float perFrame = kPlayerSpeed / kRunRadius * kFrame;
  float angle = 0;
  while (frame < lastFrame) {
    angle += perFrame;
    x += 4 * std::cos(angle);
    y += 4 * std::sin(angle);
    out << ++frame << " move " << x << " " << y << "\n";
  }
  return out.str();
}

// CPU time of the whole process so far, every thread (a software GL's rasteriser threads too).
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The middle value (sorts `values`).
double Median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Enemies whose navigation agent is moving them.
int ChasingEnemies(engine::Scene& scene) {
  int chasing = 0;
  for (const auto& object : scene.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) {
      continue;
    }
    auto* agent = object->GetComponent<engine::NavMeshAgent>();
    if (agent != nullptr && agent->enabled() && agent->velocity().Length() > 0.5f) {
      ++chasing;
    }
  }
  return chasing;
}

void BM_WindowFrame(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  const char* shotDir = std::getenv("LOOPTRAP_BENCH_SCREENSHOT");
  BenchContent content(enemies, shotDir != nullptr);
  if (!content.error.empty()) {
    state.SkipWithError(content.error.c_str());
    return;
  }

  engine::platform::SdlWindow window;
  engine::platform::WindowCallbacks callbacks;
  callbacks.drawableResized = [](int width, int height) { engine::Screen::SetSize(width, height); };
  window.SetCallbacks(callbacks);
  engine::platform::WindowOptions windowOptions;
  windowOptions.vsync = false;
  if (std::string error = window.Open("Loop Trap bench", 750, 1335, windowOptions);
      !error.empty()) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  auto backend = std::make_unique<engine::gl::GlBackend>();
  if (!backend->Initialize()) {
    state.SkipWithError("the GL context cannot run the game's shaders");
    return;
  }
  engine::gl::GlBackend* gl = backend.get();  // owned by the session from here

  app::Options options;
  options.contentDir = (content.root / "content").string();
  options.dataDir = (content.root / "data").string();
  options.seed = 1;
  auto input = std::make_unique<engine::ScriptedInputSource>(engine::ScriptedInputSource::FromText(
      RunScript(kSettleFrames + kMeasuredFrames + 60), "bench script"));
  app::GameSession session(options, std::move(backend), std::move(input));
  session.LoadFirstScene();
  auto caught = [&] {
    engine::GameObject* failure = session.runtime().activeScene().Find("Screens/FailureCanvas");
    return failure != nullptr && failure->activeSelf();
  };
  if (shotDir != nullptr) {
    for (int i = 0; i < kShotFrame; ++i) {
      session.RunFrame(kFrame);
      window.PumpEvents();
      if (i + 1 < kShotFrame) {
        window.Swap();
      }
    }
    const std::string file = std::string(shotDir) + "/arena-" + std::to_string(enemies) + ".png";
    if (!gl->SaveScreenshotPng(file)) {
      state.SkipWithError(("cannot write " + file).c_str());
      return;
    }
    for (auto _ : state) {
      state.SetIterationTime(0);
    }
    state.SetLabel("screenshot only: " + file);
    return;
  }
  for (int i = 0; i < kSettleFrames; ++i) {
    session.RunFrame(kFrame);
    window.PumpEvents();
    window.Swap();
  }

  std::vector<double> frames, runs, swaps;
  frames.reserve(kMeasuredFrames);
  runs.reserve(kMeasuredFrames);
  swaps.reserve(kMeasuredFrames);
  int chasing = 0;
  for (auto _ : state) {
    frames.clear();
    runs.clear();
    swaps.clear();
    const double cpuBefore = ProcessCpuSeconds();
    for (int i = 0; i < kMeasuredFrames && !caught(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      session.RunFrame(kFrame);
      const auto ran = std::chrono::steady_clock::now();
      window.PumpEvents();
      window.Swap();
      const auto end = std::chrono::steady_clock::now();
      frames.push_back(std::chrono::duration<double>(end - start).count());
      runs.push_back(std::chrono::duration<double>(ran - start).count());
      swaps.push_back(std::chrono::duration<double>(end - ran).count());
      if (i == kMinMeasured) {
        chasing = ChasingEnemies(session.runtime().activeScene());
      }
    }
    if (static_cast<int>(frames.size()) < kMinMeasured) {
      state.SkipWithError("an enemy caught the character: too few frames of a chase measured");
      return;
    }
    state.counters["cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(frames.size()) * 1000;
    state.SetIterationTime(Median(frames));  // sorted from here
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10] * 1000;
    state.counters["run_ms"] = Median(runs) * 1000;
    state.counters["swap_ms"] = Median(swaps) * 1000;
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["chasing"] = chasing;
  state.counters["draws"] = gl->drawCallsLastFrame();
  state.counters["triangles"] = static_cast<double>(gl->trianglesLastFrame());
  state.counters["ground_depth"] = gl->groundDepthLastFrame() ? 1 : 0;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(std::to_string(window.drawableWidth()) + " x " +
                 std::to_string(window.drawableHeight()) + " pixels, " +
                 (renderer != nullptr ? renderer : "unknown renderer"));
}

BENCHMARK(BM_WindowFrame)
    ->Arg(1)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
