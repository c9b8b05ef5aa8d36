// Frames per second of the game in a window drawn with GL ES 3: level 1 with its one enemy, and
// with twenty enemies chasing the character while it runs a wide circle round them, the trail
// at full length. A frame is measured as the window host runs it (the game session's frame,
// the window's events, the swap), with vsync off, so the figure is what a frame costs rather
// than the display's rate.
//
// On a display, or with Mesa's software GL in a virtual one:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 800x1400x24" bench_window_frame
// Counters: fps (frames per second of wall time), chasing (enemies moving at the end, all of
// them when the premise holds), draws (GL draw calls of the last frame); the label gives the
// drawable size and the GL renderer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>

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
// falling in behind it.
constexpr int kSettleFrames = 420;
constexpr int kMeasuredFrames = 1200;
// The character's circle round the arena's centre and the ring the enemies start on, in world
// units. The chasers, half as fast, keep to an inner circle and never catch up; the trail (14
// long) never closes a loop of this size.
constexpr float kRunRadius = 6;
constexpr float kSpawnRadius = 2;
constexpr float kPlayerSpeed = 6.5f;  // GameSettings.playerMoveSpeed, world units per second

// A temporary copy of the content whose level 1 has `enemies` spawn points on a ring.
class BenchContent {
 public:
  explicit BenchContent(int enemies) {
    std::string pattern = (fs::temp_directory_path() / "looptrap-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return;
    }
    root = pattern;
    fs::copy(LOOPTRAP_SOURCE_CONTENT, root / "content", fs::copy_options::recursive);
    const fs::path level = root / "content" / "prefabs" / "levels" / "level1.json";
    nlohmann::json prefab = nlohmann::json::parse(std::ifstream(level));
    for (auto& child : prefab["root"]["children"]) {
      if (child.value("name", "") != "Enemies") {
        continue;
      }
      child["children"] = nlohmann::json::array();
      for (int i = 0; i < enemies; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(enemies);
        child["children"].push_back(
            {{"name", "Spawn" + std::to_string(i)},
             {"position", {kSpawnRadius * std::cos(a), 0, kSpawnRadius * std::sin(a)}}});
      }
    }
    std::ofstream(level) << prefab.dump(1);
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

// The finger: down after the fade, up for a short stretch (the character leaves its start, 9
// units south of the centre), then round a circle at the character's own turning rate so that
// it runs anticlockwise round the centre until the script ends.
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
  BenchContent content(enemies);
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
  const engine::gl::GlBackend* gl = backend.get();

  app::Options options;
  options.contentDir = (content.root / "content").string();
  options.dataDir = (content.root / "data").string();
  options.seed = 1;
  auto input = std::make_unique<engine::ScriptedInputSource>(engine::ScriptedInputSource::FromText(
      RunScript(kSettleFrames + kMeasuredFrames + 60), "bench script"));
  app::GameSession session(options, std::move(backend), std::move(input));
  session.LoadFirstScene();
  for (int i = 0; i < kSettleFrames; ++i) {
    session.RunFrame(kFrame);
    window.PumpEvents();
    window.Swap();
  }

  for (auto _ : state) {
    session.RunFrame(kFrame);
    window.PumpEvents();
    window.Swap();
  }

  engine::Scene& scene = session.runtime().activeScene();
  engine::GameObject* failure = scene.Find("Screens/FailureCanvas");
  if (failure != nullptr && failure->activeSelf()) {
    state.SkipWithError("an enemy caught the character: the frames measured are not a chase");
    return;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["chasing"] = ChasingEnemies(scene);
  state.counters["draws"] = gl->drawCallsLastFrame();
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(std::to_string(window.drawableWidth()) + " x " +
                 std::to_string(window.drawableHeight()) + " pixels, " +
                 (renderer != nullptr ? renderer : "unknown renderer"));
}

BENCHMARK(BM_WindowFrame)
    ->Arg(1)
    ->Arg(20)
    ->Iterations(kMeasuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
