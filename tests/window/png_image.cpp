/*
 * Decodes an image into packed RGB bytes and compares colours; a Load must succeed before At is
 * called.
 */
#include "png_image.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace window_test {

int Difference(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int Luma(Rgb c) {
  // The weights sum to 1000, so white gives exactly 255; (230, 20, 20) gives 82790 / 1000, cut to
  // 82.
  return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

bool PngImage::Load(const std::string& path, std::string& error) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &width_, &height_, &channels, 3);
  if (data == nullptr) {
    error = path + ": " + stbi_failure_reason();
    width_ = height_ = 0;
    return false;
  }
  rgb_.assign(data, data + static_cast<size_t>(width_) * height_ * 3);
  stbi_image_free(data);
  return true;
}

Rgb PngImage::At(int x, int y) const {
  // Coordinates outside the image read the nearest edge pixel.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

}  // namespace window_test
