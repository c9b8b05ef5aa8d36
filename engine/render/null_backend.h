#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace engine {

// The headless back end: draws nothing, keeps count of what it was asked to draw so that tests
// can see what the renderer submitted.
class NullBackend : public RenderBackend {
 public:
  // Collected: the renderer resolves every renderer into draw commands, as for a window, and
  // drawCount() counts them. Skipped: it collects none (drawCount() stays 0), which is all a
  // headless run needs; the view and the overlays' 2D calls are the same either way.
  enum class Scene : uint8_t { Collected, Skipped };

  explicit NullBackend(Scene scene = Scene::Collected) : scene_(scene) {}

  void BeginFrame(const FrameView& view) override;
  void DrawScene(const RenderFrame& frame) override;
  void EndFrame() override;
  bool wantsSceneCommands() const override { return scene_ == Scene::Collected; }
  bool SaveScreenshotPng(const std::string& path) override;

  TextureHandle CreateTexture(int width, int height, const uint8_t* rgbaPixels) override;
  TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* alpha) override;
  bool TextureAlive(TextureHandle texture) const override { return textures_.count(texture) != 0; }
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const uint8_t* rgbaPixels) override;
  void DestroyTexture(TextureHandle texture) override;
  void FillRect(const Rect2D& rect, Color color) override;
  void DrawImage(const Image2D& image) override;

  int framesDrawn() const { return frames_; }
  // Draw commands of the last frame (meshes, holes, shadows, lines, particles).
  int drawCount() const { return draws_; }
  // 2D quads of the last frame.
  int quads2d() const { return quads2d_; }
  int liveTextures() const { return static_cast<int>(textures_.size()); }
  bool HasTexture(TextureHandle texture) const { return textures_.count(texture) != 0; }

 private:
  Scene scene_;
  std::unordered_map<TextureHandle, int> textures_;  // handle -> pixel count
  TextureHandle nextTexture_ = 1;
  int frames_ = 0;
  int draws_ = 0;
  int quads2d_ = 0;
};

}  // namespace engine
