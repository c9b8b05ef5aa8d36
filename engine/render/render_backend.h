#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// One mesh to draw this frame, resolved from a renderer and its material.
struct DrawCommand {
  const Mesh* mesh = nullptr;  // alive until the frame is drawn
  float model[16];             // column-major local-to-world
  Color color;
  Color emission{0, 0, 0, 1};
  float fill = 0;  // Gauge: glowing fraction of the local height, 0..1
  ShaderKind shader = ShaderKind::Lit;
};

// A hole in the ground: the outline is the mesh's vertex list in order, closed from the last
// vertex back to the first; the cut follows the non-zero winding rule.
struct HoleCommand {
  const Mesh* outline = nullptr;
  float model[16];
  Color wallColor;
  float depth = 3;  // world units the walls reach below the outline
  // The band drawn on the ground around the opening, world units wide (0: none), and its
  // colour; it lasts, and shrinks, with the hole.
  float rimWidth = 0;
  Color rimColor{0.98f, 0.98f, 0.95f, 1};
};

// A soft dark disc on the ground.
struct BlobShadow {
  Vec3 center;  // on the ground
  float radius = 0;
  float opacity = 0;  // 0..1
};

struct FrameView {
  float view[16];
  float projection[16];
  Vec3 cameraPosition;
  Color clearColor;
  int width = 0, height = 0;  // pixels
  // Where the 3D scene is drawn, pixels from the bottom left (the whole screen when zero):
  // the camera's viewport. Overlays always cover the whole screen.
  int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
  int depthTextureMode = 0;
  Vec3 lightDirection{0, -1, 0};  // unit, the way the light travels
  Color lightColor;
  Color skyColor, groundColor;
  bool hasCamera = false;  // without a camera only the clear colour and the overlays show
};

// Everything the renderer found to draw in one frame, by pass. The vectors keep their capacity
// from frame to frame.
struct RenderFrame {
  FrameView view;
  std::vector<HoleCommand> holes;
  std::vector<DrawCommand> ground;       // drawn only outside the holes
  std::vector<DrawCommand> opaque;       // everything else solid; below ground seen in holes
  std::vector<BlobShadow> shadows;       // on the ground, outside the holes
  std::vector<DrawCommand> lines;        // ribbons over the ground
  std::vector<DrawCommand> transparent;  // particles and see-through materials, after the rest
  void Clear() {
    holes.clear();
    ground.clear();
    opaque.clear();
    shadows.clear();
    lines.clear();
    transparent.clear();
  }
  int drawCount() const {
    return static_cast<int>(holes.size() + ground.size() + opaque.size() + shadows.size() +
                            lines.size() + transparent.size());
  }
};

// Where frames are drawn. Per frame the renderer calls BeginFrame, DrawScene once, the 2D calls
// of the overlays, then EndFrame; the host presents the result afterwards (swaps the window).
class RenderBackend : public Draw2D {
 public:
  virtual void BeginFrame(const FrameView& view) = 0;
  virtual void DrawScene(const RenderFrame& frame) = 0;
  virtual void EndFrame() = 0;

  // False when the back end ignores the scene's draw commands (a headless run that counts
  // nothing): the renderer then skips the walk over the scenes' renderers, and DrawScene gets
  // a frame with the view only. The overlays' 2D calls are made either way.
  virtual bool wantsSceneCommands() const { return true; }

  // The graphics context was lost (the app went to the background on a phone): every GPU
  // object is gone. OnContextRestored rebuilds them in the new context; textures made through
  // Draw2D keep their handles.
  virtual void OnContextLost() {}
  virtual void OnContextRestored() {}

  // Writes the last drawn frame to a PNG file; false (with a log line) when the back end has
  // no pixels or the file cannot be written.
  virtual bool SaveScreenshotPng(const std::string& path) = 0;
};

}  // namespace engine
