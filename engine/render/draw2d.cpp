/*
 * Widens one-byte alpha pixels to white RGBA for back ends that don't override this, then uploads
 * them through the virtual CreateTexture.
 */
#include "engine/render/draw2d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

TextureHandle Draw2D::CreateAlphaTexture(int width, int height, const uint8_t* alpha) {
  if (width <= 0 || height <= 0 || alpha == nullptr) {
    return kNoTexture;
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Prefilling with 255 makes the colour white, so the loop sets only alpha: bytes 3 and 7 for two
  // pixels.
  std::vector<uint8_t> rgba(count * 4, 255);
  for (size_t i = 0; i < count; ++i) {
    rgba[i * 4 + 3] = alpha[i];
  }
  return CreateTexture(width, height, rgba.data());
}

}  // namespace engine
