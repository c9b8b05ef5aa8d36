/*
 * Builds finger input as text, one "frame action x y" line for each event the code adds. Drag
 * carries its frame, position and heading from call to call, so chained calls go on where the last
 * one ended. Up adds the closing line and returns the script.
 */
#include "test_scripts.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game_run.h"

namespace integration {

const char* const kDemoFile = "demo/level1.input";

const std::string kRunNorthThenStand =
    "45 down 375 500\n"
    "46 move 375 510\n"
    "110 up 375 510\n";

std::string DemoScript() {
  return ReadFile(std::string(LOOPTRAP_SOURCE_CONTENT) + "/" + kDemoFile);
}

namespace {
std::string Line(int64_t frame, const char* action, float x, float y) {
  char line[96];
  std::snprintf(line, sizeof line, "%lld %s %.2f %.2f\n", static_cast<long long>(frame), action,
                static_cast<double>(x), static_cast<double>(y));
  return line;
}
}  // namespace

std::string Tap(int64_t frame, float x, float y) {
  return Line(frame, "down", x, y) + Line(frame + 2, "up", x, y);
}

Drag::Drag(int64_t frame, float x, float y) : frame_(frame), x_(x), y_(y) {
  text_ = Line(frame_, "down", x_, y_);
}

void Drag::Step() {
  constexpr float kPixelsPerStep = 6;
  const float radians = heading_ * std::numbers::pi_v<float> / 180;
  x_ += kPixelsPerStep * std::cos(radians);
  y_ += kPixelsPerStep * std::sin(radians);
  text_ += Line(++frame_, "move", x_, y_);
}

Drag& Drag::Straight(int frames, float degrees) {
  heading_ = degrees;
  for (int i = 0; i < frames; ++i) {
    Step();
  }
  return *this;
}

// The heading changes before each step, so the last step already runs at the full turn: Turn(9,
// 90) from heading 90 moves at 100, 110 and on to 180 degrees.
Drag& Drag::Turn(int frames, float degrees) {
  for (int i = 0; i < frames; ++i) {
    heading_ += degrees / static_cast<float>(frames);
    Step();
  }
  return *this;
}

// Writes no event: the gap before the next line's frame number is the pause.
Drag& Drag::Hold(int frames) {
  frame_ += frames;
  return *this;
}

std::string Drag::Up() {
  text_ += Line(++frame_, "up", x_, y_);
  return text_;
}

}  // namespace integration
