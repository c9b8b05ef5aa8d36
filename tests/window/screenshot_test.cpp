// The game in a real window with GL: a scripted run on level 1, a screenshot, and the pixels
// that must differ. Positions of the UI come from content/prefabs/ui/screens.json, in canvas
// units of its 750-wide reference screen; the canvases scale with the width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

constexpr float kReferenceWidth = 750;
// The script presses on this frame; the start screen is shot on the frame before.
constexpr int kPressFrame = 41;
// The loop below closes on about frame 136; its hole stays open for three seconds.
constexpr int kHoleFrame = 150;

// A loop the trail crosses at a right angle: the finger goes right, turns three quarters of a
// circle to the left, then goes down across the first stretch. Screen right is world +x and
// screen up is world +z, so the character runs the same figure on the ground.
std::string LoopScript() {
  std::ostringstream out;
  float x = 360, y = 600;
  const float step = 6;
  int frame = kPressFrame;
  out << frame << " down " << x << " " << y << "\n";
  auto move = [&](float radians) {
    x += step * std::cos(radians);
    y += step * std::sin(radians);
    out << ++frame << " move " << x << " " << y << "\n";
  };
  for (int i = 0; i < 20; ++i) {
    move(0);
  }
  for (int i = 1; i <= 60; ++i) {
    move(static_cast<float>(i) / 60 * 1.5f * 3.14159265f);
  }
  for (int i = 0; i < 40; ++i) {
    move(-3.14159265f / 2);
  }
  out << ++frame << " up " << x << " " << y << "\n";
  return out.str();
}

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

Rgb Mean(const std::vector<Rgb>& pixels) {
  long r = 0, g = 0, b = 0;
  for (Rgb p : pixels) {
    r += p.r;
    g += p.g;
    b += p.b;
  }
  const long n = std::max<long>(1, static_cast<long>(pixels.size()));
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// The most common colour (to 4 bits a channel) of the rows between the two fractions of the
// height, measured from the top: the ground on a play screen.
Rgb DominantColor(const PngImage& image, float fromTop, float toTop) {
  std::map<int, std::vector<Rgb>> bins;
  for (int y = static_cast<int>(image.height() * fromTop);
       y < static_cast<int>(image.height() * toTop); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      Rgb c = image.At(x, y);
      bins[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)].push_back(c);
    }
  }
  auto best = std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
    return a.second.size() < b.second.size();
  });
  return best == bins.end() ? Rgb{} : Mean(best->second);
}

struct Region {
  int area = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;  // rows from the top
  double sumX = 0, sumY = 0;
  std::vector<std::pair<int, int>> pixels;
};

// The largest 4-connected region of pixels below `fromRow` (from the top) that `inside` accepts.
template <class Inside>
Region LargestRegion(const PngImage& image, int fromRow, Inside inside) {
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  Region best;
  std::vector<std::pair<int, int>> stack;
  for (int y0 = fromRow; y0 < h; ++y0) {
    for (int x0 = 0; x0 < w; ++x0) {
      size_t i0 = static_cast<size_t>(y0) * w + x0;
      if (seen[i0] || !inside(image.At(x0, y0))) {
        continue;
      }
      Region region;
      region.minX = region.maxX = x0;
      region.minY = region.maxY = y0;
      seen[i0] = 1;
      stack.assign(1, {x0, y0});
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        region.pixels.push_back({x, y});
        ++region.area;
        region.sumX += x;
        region.sumY += y;
        region.minX = std::min(region.minX, x);
        region.maxX = std::max(region.maxX, x);
        region.minY = std::min(region.minY, y);
        region.maxY = std::max(region.maxY, y);
        const std::pair<int, int> next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (auto [nx, ny] : next) {
          if (nx < 0 || ny < fromRow || nx >= w || ny >= h) {
            continue;
          }
          size_t i = static_cast<size_t>(ny) * w + nx;
          if (!seen[i] && inside(image.At(nx, ny))) {
            seen[i] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
      if (region.area > best.area) {
        best = std::move(region);
      }
    }
  }
  return best;
}

class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    display = FindDisplay();
    if (!display.available) {
      GTEST_SKIP() << display.reason;
    }
    WriteFile(dir.path() / "loop.input", LoopScript());
  }

  // Plays the loop script in a window and shoots frame `frame`; skips when no window opens.
  void Shoot(int frame, PngImage& image) {
    const fs::path png = dir.path() / ("frame" + std::to_string(frame) + ".png");
    RunResult run =
        RunLooptrap(display, dir.path(),
                    "--seed 1 --input '" + (dir.path() / "loop.input").string() + "' --frames " +
                        std::to_string(frame) + " --screenshot '" + png.string() + "' --events '" +
                        (dir.path() / "events.jsonl").string() + "'");
    if (run.noWindow) {
      GTEST_SKIP() << "no window can be opened: " << run.err;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    ASSERT_TRUE(image.Load(png.string(), error)) << error;
    // The window keeps the portrait shape of 750 x 1335 whatever the display scales it to.
    ASSERT_NEAR(static_cast<double>(image.width()) / image.height(), 750.0 / 1335.0, 0.01)
        << image.width() << " x " << image.height();
    scale = static_cast<float>(image.width()) / kReferenceWidth;
  }

  // Frames of the log line `text` in the last run's event stream.
  std::vector<int> LogFrames(const std::string& text) {
    std::vector<int> frames;
    std::istringstream lines(ReadFile(dir.path() / "events.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
      auto event = nlohmann::json::parse(line, nullptr, false);
      if (event.is_object() && event.value("type", "") == "log" &&
          event.value("text", "") == text) {
        frames.push_back(event.value("frame", -1));
      }
    }
    return frames;
  }

  // Pixel of a canvas point: x from the canvas's horizontal centre, y from its bottom edge.
  int CanvasX(const PngImage& image, float x) const {
    return static_cast<int>(std::lround(image.width() * 0.5f + x * scale));
  }
  int CanvasY(float y) const { return static_cast<int>(std::lround(y * scale)); }
  // Pixel row, counted from the bottom, of a canvas point `y` units below the top edge.
  int CanvasYFromTop(const PngImage& image, float y) const { return image.height() - CanvasY(y); }

  DisplayAccess display;
  TempDir dir;
  float scale = 1;
};

TEST_F(WindowScreenshot, StartScreenShowsTheHintTextOverItsPanel) {
  PngImage image;
  Shoot(kPressFrame - 1, image);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  // The hint's first line, "hold and drag to run", lies in canvas rows 124..174 below the
  // top edge and spans about 450 of the 640 units of its box; its panel reaches 330 units to
  // either side of the centre. On every row the panel beside the words is the plain background
  // the words must stand out from.
  int rows = 0, plainRows = 0, textPixels = 0, centrePixels = 0;
  for (int y = CanvasYFromTop(image, 174); y <= CanvasYFromTop(image, 124); ++y) {
    std::vector<Rgb> left, right;
    for (int x = CanvasX(image, -318); x <= CanvasX(image, -292); ++x) {
      left.push_back(image.AtFromBottom(x, y));
    }
    for (int x = CanvasX(image, 292); x <= CanvasX(image, 318); ++x) {
      right.push_back(image.AtFromBottom(x, y));
    }
    ++rows;
    if (Difference(Mean(left), Mean(right)) > 12) {
      continue;  // not plain here: the row says nothing
    }
    ++plainRows;
    const Rgb background = Mean({Mean(left), Mean(right)});
    for (int x = CanvasX(image, -200); x <= CanvasX(image, 200); ++x) {
      ++centrePixels;
      if (Difference(image.AtFromBottom(x, y), background) >= 80) {
        ++textPixels;
      }
    }
  }
  ASSERT_GT(rows, 0);
  EXPECT_GE(plainRows, rows * 9 / 10) << "the panel beside the hint text is not plain";
  ASSERT_GT(centrePixels, 0);
  EXPECT_GE(textPixels, centrePixels / 25)
      << textPixels << " of " << centrePixels
      << " pixels of the hint line differ from the panel around it: the text is not drawn";
}

TEST_F(WindowScreenshot, PlayScreenShowsTheOpenHoleInsideItsTrail) {
  PngImage image;
  Shoot(kHoleFrame, image);
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::vector<int> crosses = LogFrames("Cross");
  ASSERT_FALSE(crosses.empty()) << "the script's loop did not close";
  ASSERT_LT(crosses.front(), kHoleFrame);

  const Rgb ground = DominantColor(image, 0.3f, 0.7f);
  const int groundLuma = Luma(ground);
  // The progress bar takes the top 190 canvas units; the hole is looked for below it.
  const int belowBar = CanvasY(210);
  Region hole =
      LargestRegion(image, belowBar, [&](Rgb c) { return Luma(c) * 100 < groundLuma * 35; });
  const int screen = image.width() * image.height();
  ASSERT_GE(hole.area, screen / 250) << "no hole: the largest dark region has " << hole.area
                                     << " pixels; the ground is " << Describe(ground);
  EXPECT_LE(hole.area, screen / 8) << "the dark region is far larger than the loop";

  // A pixel well inside: the one nearest the region's centroid.
  const double cx = hole.sumX / hole.area, cy = hole.sumY / hole.area;
  auto inner = *std::min_element(hole.pixels.begin(), hole.pixels.end(), [&](auto a, auto b) {
    return std::hypot(a.first - cx, a.second - cy) < std::hypot(b.first - cx, b.second - cy);
  });
  const Rgb inside = image.At(inner.first, inner.second);
  EXPECT_GE(Difference(inside, ground), 100) << Describe(inside) << " vs " << Describe(ground);

  // On the row through the hole's middle, each side: first the trail that closed the loop, then
  // plain ground.
  const int row = static_cast<int>(cy);
  const int reach = image.width() * 8 / 100;
  int leftEdge = hole.maxX, rightEdge = hole.minX;
  for (auto [x, y] : hole.pixels) {
    if (y == row) {
      leftEdge = std::min(leftEdge, x);
      rightEdge = std::max(rightEdge, x);
    }
  }
  for (int side : {-1, 1}) {
    const int edge = side < 0 ? leftEdge : rightEdge;
    const char* name = side < 0 ? "left" : "right";
    bool trail = false;
    Rgb trailColor;
    for (int d = 1; d <= reach && !trail; ++d) {
      Rgb c = image.At(edge + side * d, row);
      if (std::min({c.r, c.g, c.b}) >= 215 && Luma(c) > groundLuma + 20) {
        trail = true;
        trailColor = c;
      }
    }
    EXPECT_TRUE(trail) << "no trail beside the hole on its " << name << " within " << reach
                       << " pixels of (" << edge << ", " << row << ")";
    if (trail) {
      EXPECT_GE(Difference(trailColor, ground), 60) << Describe(trailColor);
    }
    const Rgb next = image.At(edge + side * (reach + reach / 2), row);
    EXPECT_LE(Difference(next, ground), 24)
        << "beyond the trail on the " << name << " is not ground: " << Describe(next);
    EXPECT_GE(Difference(inside, next), 100) << Describe(inside) << " vs " << Describe(next);
  }

  // The UI is drawn over the scene, the right way up: the bar of the progress gauge 140 units
  // below the top edge and the current level's yellow disc at its left end.
  const int barRow = image.height() - 1 - CanvasY(1335 - 140);
  const std::pair<const char*, Rgb> ui[] = {
      {"gauge bar", image.At(CanvasX(image, 100), barRow)},
      {"level disc", image.At(CanvasX(image, -300), barRow)},
  };
  for (const auto& [name, color] : ui) {
    EXPECT_GE(Difference(color, ground), 60) << name << " " << Describe(color) << " is not drawn";
    EXPECT_GE(Difference(inside, color), 60)
        << "the hole " << Describe(inside) << " looks like the " << name << " " << Describe(color);
  }
}

}  // namespace
}  // namespace window_test
