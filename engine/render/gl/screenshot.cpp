/*
 * Reads the current framebuffer back from GL and saves it as an opaque PNG. The pixels pass
 * through three buffers in turn: the raw read, a copy with its rows turned over, and the encoded
 * image in memory. The file is opened only after encoding has succeeded, so a failure before that
 * leaves an existing file untouched. Each failure logs a line naming the path and returns false.
 */
#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/gl_backend.h"

namespace engine::gl {

bool SaveBackBufferPng(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("screenshot \"" + path + "\": nothing has been drawn");
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  // Errors left by earlier calls are drained first, so the check after glReadPixels reports this
  // read alone.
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
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    const uint8_t* src = &pixels[static_cast<size_t>(height - 1 - row) * stride];
    uint8_t* dst = &flipped[static_cast<size_t>(row) * stride];
    for (size_t i = 0; i < stride; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(),
                             static_cast<int>(stride)) == 0) {
    Log::Error("screenshot \"" + path + "\": the image could not be encoded");
    return false;
  }
  // O_NOFOLLOW: a link put at the name is refused, so its target is never written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("screenshot \"" + path + "\": the file cannot be written: " +
               (errno == ELOOP ? std::string("it is a symbolic link, which is not followed")
                               : std::string(std::strerror(errno))));
    return false;
  }
  bool written = true;
  // A write may take fewer bytes than asked: if 600 of 1000 go out, the next turn sends the other
  // 400.
  for (size_t done = 0; done < png.size() && written;) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    written = n > 0;
    done += written ? static_cast<size_t>(n) : 0;
  }
  // Saved before close, which may set errno itself.
  const int writeError = written ? 0 : errno;
  // close comes first in the condition, so the descriptor is released after a failed write too.
  if (::close(fd) != 0 || !written) {
    Log::Error("screenshot \"" + path + "\": the file cannot be written: " +
               std::strerror(writeError != 0 ? writeError : errno));
    return false;
  }
  return true;
}

}  // namespace engine::gl
