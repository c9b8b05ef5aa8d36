/*
 * Counts draw requests instead of rendering them. BeginFrame resets the per-frame counts, so they
 * stay readable after EndFrame until the next frame starts, while textures and the frame total
 * persist.
 */
#include "engine/render/null_backend.h"

#include "engine/core/log.h"

namespace engine {

void NullBackend::BeginFrame(const FrameView&) {
  draws_ = 0;
  quads2d_ = 0;
}

void NullBackend::DrawScene(const RenderFrame& frame) {
  // Added rather than assigned, so several scenes drawn in one frame are summed.
  draws_ += frame.drawCount();
}

void NullBackend::EndFrame() {
  ++frames_;
}

bool NullBackend::SaveScreenshotPng(const std::string& path) {
  Log::Error("screenshot \"" + path + "\": the headless renderer has no pixels");
  return false;
}

TextureHandle NullBackend::CreateTexture(int width, int height, const uint8_t* rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels == nullptr) {
    return kNoTexture;
  }
  // Handles only count up, so destroying a texture doesn't free its number for reuse; rejected
  // input uses none up.
  TextureHandle handle = nextTexture_++;
  textures_[handle] = width * height;
  return handle;
}

TextureHandle NullBackend::CreateAlphaTexture(int width, int height, const uint8_t* alpha) {
  return CreateTexture(width, height, alpha);  // only the handle and the size are kept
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
