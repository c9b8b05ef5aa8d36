#pragma once

#include "engine/render/draw2d.h"

namespace engine {

// The size of the drawing surface in pixels, as the game sees it. The host sets it (the window
// from its drawable size, the headless host keeps the default 750 x 1335 portrait).
class Screen {
 public:
  static constexpr int kDefaultWidth = 750;
  static constexpr int kDefaultHeight = 1335;

  static int width();
  static int height();
  // The part of the screen not covered by notches or rounded corners, in pixels, origin
  // bottom-left. Follows the screen size until the host sets one.
  static Rect2D safeArea();

  // Sizes below 1 pixel are raised to 1 so that aspect ratios and ray math stay finite.
  static void SetSize(int width, int height);
  static void SetSafeArea(const Rect2D& area);
  // Back to 750 x 1335 with the full screen as the safe area (tests, headless runs).
  static void Reset();
};

}  // namespace engine
