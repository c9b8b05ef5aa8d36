#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/draw2d.h"

namespace engine {

// The headless back end: draws nothing, keeps count of what it was asked to draw so that tests
// can see what the renderer submitted.
class NullBackend : public Draw2D {
 public:
  TextureHandle CreateTexture(int width, int height, const uint8_t* rgbaPixels) override;
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const uint8_t* rgbaPixels) override;
  void DestroyTexture(TextureHandle texture) override;
  void FillRect(const Rect2D& rect, Color color) override;
  void DrawImage(const Image2D& image) override;

  int quads2d() const { return quads2d_; }
  int liveTextures() const { return static_cast<int>(textures_.size()); }
  bool HasTexture(TextureHandle texture) const { return textures_.count(texture) != 0; }

 private:
  struct TextureSize {
    int width, height;
  };
  std::unordered_map<TextureHandle, TextureSize> textures_;
  TextureHandle nextTexture_ = 1;
  int quads2d_ = 0;
};

}  // namespace engine
