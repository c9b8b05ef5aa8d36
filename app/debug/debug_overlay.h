#pragma once

#include <array>
#include <cstdint>

#include "engine/platform/sdl/sdl_event_sink.h"

namespace engine {
class Scene;
namespace gl {
class GlBackend;
}
namespace platform {
class SdlWindow;
}
}  // namespace engine

namespace app {

// What the debug overlay shows about one frame.
struct FrameStats {
  float seconds = 0;  // wall time since the previous frame
  int drawCalls = 0;
  int64_t triangles = 0;
  int enemiesAwake = 0;     // agents on the move
  int inactiveObjects = 0;  // pooled copies waiting, and anything else switched off
  int sceneObjects = 0;
  int openHoles = 0;
  long allocations = 0;  // C++ heap allocations during the frame
};

// Counts what FrameStats reports from the active scene (the game's own objects, read only).
void CountSceneStats(const engine::Scene& scene, FrameStats& stats);

// A Dear ImGui panel over the game in debug builds, toggled by F3: frames per second and a graph
// of the last frame times, draw calls, triangles, enemies awake, objects in the pools, open
// holes, allocations this frame. It reads; it changes nothing the game decides. Every event
// also reaches the next sink (the SDL input source), whether the panel shows or not. With
// LOOPTRAP_OVERLAY set in the environment the panel shows from the first frame.
class DebugOverlay final : public engine::platform::SdlEventSink {
 public:
  DebugOverlay(engine::platform::SdlWindow& window, engine::platform::SdlEventSink* next);
  ~DebugOverlay() override;
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool HandleEvent(const SDL_Event& event) override;
  bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Records the frame and, when visible, draws the panel into the current back buffer (after
  // the game's frame, before the swap).
  void Draw(const FrameStats& stats);

  // The GL objects of the panel go with a lost context and are made again in the new one.
  void OnContextLost();
  void OnContextRestored();

 private:
  static constexpr int kHistory = 120;  // frames in the graph

  engine::platform::SdlEventSink* next_;  // may be null
  bool visible_;
  bool ready_ = false;
  std::array<float, kHistory> frameMilliseconds_{};
  int nextSample_ = 0;
};

}  // namespace app
