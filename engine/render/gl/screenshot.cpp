/*
 * Reads the current framebuffer back from GL, turns it upright with opaque alpha and writes it as
 * a PNG, logging and returning false at the first step that fails.
 */
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/gl_backend.h"

namespace engine::gl {

// Must run with the context current, after drawing and before the swap, which may leave the back
// buffer undefined.
bool SaveBackBufferPng(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("screenshot \"" + path + "\": nothing has been drawn");
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  // Empties errors left by earlier calls, so that the check after glReadPixels reports only this
  // read.
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    Log::Error("screenshot \"" + path + "\": reading the frame failed (GL error " +
               std::to_string(error) + ")");
    return false;
  }
  // GL rows start at the bottom; PNG rows at the top. The window may keep no alpha.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(pixels.size());
  for (int row = 0; row < height; ++row) {
    // With height 3, output row 0 comes from GL row 2.
    const uint8_t* src = &pixels[static_cast<size_t>(height - 1 - row) * stride];
    uint8_t* dst = &flipped[static_cast<size_t>(row) * stride];
    for (size_t i = 0; i < stride; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  // stbi_write_png returns 0 on failure.
  if (stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride)) ==
      0) {
    Log::Error("screenshot \"" + path + "\": the file cannot be written");
    return false;
  }
  return true;
}

}  // namespace engine::gl
