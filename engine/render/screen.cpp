/*
 * Keeps the surface size and safe area in one process-wide record shared by the static accessors.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  bool hasSafeArea = false;
  Rect2D safeArea;
};
ScreenState g_screen;
}  // namespace

int Screen::width() {
  return g_screen.width;
}

int Screen::height() {
  return g_screen.height;
}

Rect2D Screen::safeArea() {
  // After SetSize(800, 600) this gives 0, 0, 800, 600. Once SetSafeArea has been called, later
  // size changes leave the area as it was set.
  if (!g_screen.hasSafeArea) {
    return {0, 0, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
  }
  return g_screen.safeArea;
}

void Screen::SetSize(int width, int height) {
  g_screen.width = std::max(width, 1);
  g_screen.height = std::max(height, 1);
}

void Screen::SetSafeArea(const Rect2D& area) {
  g_screen.safeArea = area;
  g_screen.hasSafeArea = true;
}

void Screen::Reset() {
  g_screen = ScreenState{};
}

}  // namespace engine
