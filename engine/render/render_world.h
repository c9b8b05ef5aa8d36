#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/scene/runtime.h"

namespace engine {

class Camera;
class Component;
class Scene;
class TypeInfo;

// The renderer: each frame (FramePhase::Render) it walks the live scenes' active renderers,
// resolves their materials into a RenderFrame, has the back end draw it, then lets the 2D
// overlays (the UI) draw on top. A back end that wants no scene commands (the headless one)
// gets the frame's view and the overlays only.
//
// Passes, in order: hole outlines are cut into the stencil; ground materials draw outside the
// holes; hole walls draw inside them; everything else draws with the depth test, so what sinks
// below the ground shows only through a hole; blob shadows, trail ribbons and blended things
// go on top; then the overlays.
class RenderWorld : public RuntimeService, public FrameHandler {
 public:
  explicit RenderWorld(std::unique_ptr<RenderBackend> backend);
  ~RenderWorld() override;
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  // Adds the renderer to `runtime` as a service drawing in its Render phase.
  static RenderWorld& Install(Runtime& runtime, std::unique_ptr<RenderBackend> backend);

  void RunPhase(FramePhase phase, float deltaTime) override;
  // Collects and draws one frame of the runtime's live scenes.
  void Render(Runtime& runtime);

  RenderBackend& backend() { return *backend_; }
  Draw2D& draw2d() { return *backend_; }

  // Overlays draw after the scene, lowest order first (equal orders in the order added). The
  // overlay must be removed before it is destroyed.
  void AddOverlay(Overlay2D* overlay, int order = 0);
  void RemoveOverlay(Overlay2D* overlay);

  bool SaveScreenshotPng(const std::string& path) { return backend_->SaveScreenshotPng(path); }

  // What the last Render collected (tests, tools).
  const RenderFrame& lastFrame() const { return frame_; }

  // World height of the ground that shadows lie on and holes are cut into.
  float groundHeight = 0;
  // World units the drawn eye is moved by (a camera shake). Only the picture moves: the
  // camera's transform, and everything that reads it, stays where it is.
  Vec3 viewShake{0, 0, 0};
  // A move of the drawn eye toward something (a push-in), world units, added to the shake;
  // like it, it moves the picture, never the camera.
  Vec3 viewDolly{0, 0, 0};

 private:
  // What Collect does with a component, decided once per concrete type (a cast per type rather
  // than per component per frame).
  enum class DrawKind : uint8_t { None, Particles, Mesh, Line, Skinned, OtherRenderer };
  DrawKind KindOf(const Component& component);

  void Collect(const Scene& scene);
  void CheckMaterial(const Material* material);
  void CheckCamera(const Camera* camera);
  void ShakeView(FrameView& view) const;

  std::unique_ptr<RenderBackend> backend_;
  Runtime* runtime_ = nullptr;
  RenderFrame frame_;
  std::vector<std::pair<int, Overlay2D*>> overlays_;
  std::unordered_set<const Material*> checkedMaterials_;
  // Few component types exist; a flat list of them beats hashing.
  std::vector<std::pair<const TypeInfo*, DrawKind>> kinds_;
};

}  // namespace engine
