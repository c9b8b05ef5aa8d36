#include "app/debug/debug_overlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace app {
namespace {

// The SDL back end of this Dear ImGui (1.86) files keys by SDL scancode; SDL_SCANCODE_F3.
constexpr int kToggleKey = 60;

}  // namespace

void CountSceneStats(const engine::Scene& scene, FrameStats& stats) {
  stats.enemiesAwake = 0;
  stats.inactiveObjects = 0;
  stats.sceneObjects = 0;
  for (const auto& object : scene.objects()) {
    if (object->destroyed()) {
      continue;
    }
    ++stats.sceneObjects;
    if (!object->activeInHierarchy()) {
      ++stats.inactiveObjects;
      continue;
    }
    const auto* agent = object->GetComponent<engine::NavMeshAgent>();
    if (agent != nullptr && agent->enabled() && agent->velocity().Length() > 0.1f) {
      ++stats.enemiesAwake;
    }
  }
}

DebugOverlay::DebugOverlay(engine::platform::SdlWindow& window,
                           engine::platform::SdlEventSink* next)
    : next_(next), visible_(std::getenv("LOOPTRAP_OVERLAY") != nullptr) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written next to the game
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  // The SDL back end ignores the context argument: it draws in whatever context is current.
  ready_ = ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), nullptr) &&
           ImGui_ImplOpenGL3_Init("#version 300 es");
}

DebugOverlay::~DebugOverlay() {
  if (ready_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
  // The panel sees every event (its key toggles it); the game's input sees them all as well,
  // so that showing the panel changes nothing the game reads.
  ImGui_ImplSDL2_ProcessEvent(&event);
  return next_ != nullptr && next_->HandleEvent(event);
}

void DebugOverlay::OnContextLost() {
  if (ready_) {
    // The objects are gone with the context: only forget them.
    ImGui_ImplOpenGL3_Shutdown();
    ready_ = false;
  }
}

void DebugOverlay::OnContextRestored() {
  if (!ready_) {
    ready_ = ImGui_ImplOpenGL3_Init("#version 300 es");
  }
}

void DebugOverlay::Draw(const FrameStats& stats) {
  frameMilliseconds_[static_cast<size_t>(nextSample_)] = stats.seconds * 1000;
  nextSample_ = (nextSample_ + 1) % kHistory;
  if (!ready_) {
    return;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (ImGui::IsKeyPressed(kToggleKey, false)) {
    visible_ = !visible_;
  }
  if (!visible_) {
    ImGui::EndFrame();
    return;
  }
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("Frame (F3)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  float total = 0, worst = 0;
  for (float ms : frameMilliseconds_) {
    total += ms;
    worst = std::max(worst, ms);
  }
  const float mean = total / kHistory;
  ImGui::Text("%.1f fps  %.2f ms mean, %.2f ms worst of %d", mean > 0 ? 1000 / mean : 0.0f, mean,
              worst, kHistory);
  ImGui::PlotLines("##frames", frameMilliseconds_.data(), kHistory, nextSample_, "frame ms", 0,
                   std::max(33.4f, worst), {260, 60});
  ImGui::Text("draw calls   %d", stats.drawCalls);
  ImGui::Text("triangles    %lld", static_cast<long long>(stats.triangles));
  ImGui::Text("enemies awake %d", stats.enemiesAwake);
  ImGui::Text("pooled/off   %d of %d objects", stats.inactiveObjects, stats.sceneObjects);
  ImGui::Text("open holes   %d", stats.openHoles);
  ImGui::Text("allocations  %ld this frame", stats.allocations);
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
