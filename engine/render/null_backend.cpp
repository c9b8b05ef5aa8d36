#include "engine/render/null_backend.h"

namespace engine {

TextureHandle NullBackend::CreateTexture(int width, int height, const uint8_t* rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels == nullptr) {
    return kNoTexture;
  }
  TextureHandle handle = nextTexture_++;
  textures_[handle] = {width, height};
  return handle;
}

void NullBackend::UpdateTexture(TextureHandle, int, int, int, int, const uint8_t*) {}

void NullBackend::DestroyTexture(TextureHandle texture) {
  textures_.erase(texture);
}

void NullBackend::FillRect(const Rect2D&, Color) {
  ++quads2d_;
}

void NullBackend::DrawImage(const Image2D&) {
  ++quads2d_;
}

}  // namespace engine
