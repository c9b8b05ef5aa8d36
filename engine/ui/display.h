#pragma once

namespace engine {

// The physical display the game runs on, in its native pixels. The drawing surface
// (engine::Screen) may be smaller, e.g. a window on a desktop or a phone rendering below its
// native resolution. Until the host sets a size, the display reports the screen's size.
class Display {
 public:
  static int systemWidth();
  static int systemHeight();
  // Sizes below 1 are raised to 1 so that ratios against the display stay finite.
  static void SetSystemSize(int width, int height);
  static void Reset();
};

}  // namespace engine
