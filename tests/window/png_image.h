#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The largest difference of one channel, 0..255.
int Difference(Rgb a, Rgb b);
// Rec. 601 luma, 0..255.
int Luma(Rgb c);

// A PNG read with stb_image, rows from the top as in the file.
class PngImage {
 public:
  // False (with `error` set) when the file is missing or not a readable image.
  bool Load(const std::string& path, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;
  // The pixel at (x, y) measured from the bottom-left corner, as screen pixels are.
  Rgb AtFromBottom(int x, int y) const { return At(x, height_ - 1 - y); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace window_test
