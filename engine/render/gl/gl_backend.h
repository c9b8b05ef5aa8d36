#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/instance_buffer.h"
#include "engine/render/gl/resource_cache.h"
#include "engine/render/render_backend.h"

namespace engine::gl {

// Draws frames with OpenGL ES 3.0 in the context current on this thread (the platform window's).
// The default framebuffer needs a depth and an 8-bit stencil buffer: holes are cut through the
// stencil (see RenderWorld for the passes).
class GlBackend : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;

  // Builds the GPU resources; false (with a log line) when the context cannot run the shaders.
  bool Initialize();

  void BeginFrame(const FrameView& view) override;
  void DrawScene(const RenderFrame& frame) override;
  void EndFrame() override;
  void OnContextLost() override;
  void OnContextRestored() override;
  // Reads the back buffer: call after EndFrame and before the window swaps.
  bool SaveScreenshotPng(const std::string& path) override;

  TextureHandle CreateTexture(int width, int height, const uint8_t* rgbaPixels) override;
  TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* alpha) override;
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const uint8_t* rgbaPixels) override;
  void DestroyTexture(TextureHandle texture) override;
  bool TextureAlive(TextureHandle texture) const override { return cache_.HasTexture(texture); }
  void FillRect(const Rect2D& rect, Color color) override;
  void DrawImage(const Image2D& image) override;

  ResourceCache& cache() { return cache_; }
  // Draw calls and triangles sent by the last frame (3D passes and the 2D batches).
  int drawCallsLastFrame() const { return drawCalls_; }
  int64_t trianglesLastFrame() const { return triangles_; }
  // Whether the last frame's ground went through the depth test (something reached below
  // ground level, or the ground is not one convex primitive).
  bool groundDepthLastFrame() const { return groundDepthLastFrame_; }

 private:
  // Objects that share a mesh and a shading mode, next to each other in the order drawn: one
  // instanced draw.
  struct InstanceRun {
    const ResourceCache::MeshBuffers* buffers;
    const Mesh* mesh;
    int mode;
    int first, count;  // records in instances_
  };
  // Draws commands[order[0]], commands[order[1]]... in that order, each run of one mesh and
  // mode as one instanced draw. `mode` < 0 takes each command's own shading.
  void DrawInstanced(const std::vector<DrawCommand>& commands, const std::vector<int>& order,
                     int mode);
  // The same, in an order that groups equal meshes and modes (opaque passes).
  void DrawGrouped(const std::vector<DrawCommand>& commands);
  // The ground and the blob shadows on it, with the depth test only when something needs it.
  void DrawGroundAndShadows(const RenderFrame& frame);
  void DrawHoleWalls(const RenderFrame& frame);
  void DrawHoleRims(const RenderFrame& frame);
  void CutHoles(const RenderFrame& frame);
  void CountWinding(const ResourceCache::MeshBuffers& outline, int instance);
  void DrawShadows(const RenderFrame& frame);
  void DrawTransparent(const RenderFrame& frame);
  void DrawLines(const RenderFrame& frame);
  // Sets the frame's uniforms on every mesh program.
  void SetFrameUniforms();
  // Makes the mesh program of `mode` current (a switch only when the mode changes).
  void UseMode(int mode);
  void PushQuad2d(const float* corners, const float* uvs, Color color);
  void PushTriangle2d(const float* xy, const float* uv, Color color);
  void Flush2d();

  ResourceCache cache_;
  FrameView view_;
  float viewProjection_[16];
  int64_t frame_ = 0;
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
  bool ready_ = false;
  bool groundDepthLastFrame_ = true;
  int currentMode_ = -1;  // whose mesh program is current; -1 after another program was used
  InstanceBuffer instances_;
  std::vector<InstanceRun> runs_;
  std::vector<int> order_;
  std::vector<DrawCommand> shadowCommands_;
  std::vector<float> batch_;  // 2D vertices: x, y, u, v, r, g, b, a
  GLuint batchTexture_ = 0;
  std::vector<std::pair<float, int>> sortScratch_;
};

// Reads the current GL context's back buffer (width x height pixels) into a PNG file. False
// with a log line on failure.
bool SaveBackBufferPng(const std::string& path, int width, int height);

}  // namespace engine::gl
