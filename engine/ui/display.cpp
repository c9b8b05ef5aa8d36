/*
 * Answers queries for the display size from two values set by the host, reading the live Screen
 * size for a side that is still 0.
 */
#include "engine/ui/display.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace engine {
namespace {
int g_width = 0;  // 0: not set, follow the screen
int g_height = 0;
}  // namespace

int Display::systemWidth() {
  return g_width > 0 ? g_width : Screen::width();
}

int Display::systemHeight() {
  return g_height > 0 ? g_height : Screen::height();
}

void Display::SetSystemSize(int width, int height) {
  g_width = std::max(width, 1);
  g_height = std::max(height, 1);
}

void Display::Reset() {
  g_width = 0;
  g_height = 0;
}

}  // namespace engine
