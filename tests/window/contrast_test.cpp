// Every text the player reads, measured from the pixels of real window runs at each screen shape
// and each screen: the game writes the frame, the same frame without any text, and where each
// text lies (LOOPTRAP_TEXT_PROBE); the contrast of a text is that of its glyphs' pixels against
// the pixels behind them, in WCAG 2 terms. The lowest ratio of each text over every shape must
// reach AA: 4.5:1, or 3:1 for large text. Prints the table it measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

// Bold text this many pixels high on a screen 750 wide is large in WCAG terms (14 pt bold, at
// two device pixels to a CSS pixel); everything in the game is set in its bold face.
constexpr int kLargeBold = 38;
constexpr double kNormalAA = 4.5, kLargeAA = 3.0;

struct Shape {
  const char* name;
  int width, height;
};
// Windows at about half a phone's size: a software rasteriser draws them in a third of the time,
// and the glyphs' cores are still solid.
const Shape kShapes[] = {{"9x16", 450, 800},
                         {"9x19.5", 450, 975},
                         {"9x21", 450, 1050},
                         {"3x4", 600, 800},
                         {"16x9", 800, 450}};

// Where a button lies on a shape: canvas units from the screen's centre (x) and from its top or
// centre (y), the canvas scaled so that its short side is 750 units.
struct Point {
  float x, y;
};
Point PauseButton(const Shape& s) {
  const float scale = static_cast<float>(std::min(s.width, s.height)) / 750;
  return {static_cast<float>(s.width) - 60 * scale, static_cast<float>(s.height) - 64 * scale};
}
Point SettingsButton(const Shape& s) {
  const float scale = static_cast<float>(std::min(s.width, s.height)) / 750;
  return {static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2 - 261 * scale};
}

std::string Click(int frame, Point p) {
  return std::to_string(frame) + " down " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
         std::to_string(frame + 1) + " up " + std::to_string(p.x) + " " + std::to_string(p.y) +
         "\n";
}

// A run that starts the level with a short run up the screen.
const char* kStartRunning = "45 down 375 300\n46 move 375 310\n50 up 375 310\n";
// Runs at level 1's enemy and stands: it catches the character.
const char* kGetCaught = "45 down 375 500\n46 move 375 510\n110 up 375 510\n";

struct Screen {
  const char* name;
  int frames;
  std::function<std::string(const Shape&)> script;  // empty: no input
  const char* behind = nullptr;  // texts under this object lie under a dim: not to be read
};

const Screen kScreens[] = {
    {"start", 90, [](const Shape&) { return std::string(); }},
    {"play", 70, [](const Shape&) { return ReadFile(LOOPTRAP_CONTENT_DIR "/demo/level1.input"); }},
    {"clear", 300,
     [](const Shape&) { return ReadFile(LOOPTRAP_CONTENT_DIR "/demo/level1.input"); }},
    {"failure", 390, [](const Shape&) { return std::string(kGetCaught); }},
    {"pause", 90,
     [](const Shape& s) { return std::string(kStartRunning) + Click(70, PauseButton(s)); },
     "Screens/PlayCanvas"},
    {"settings", 120,
     [](const Shape& s) {
       return std::string(kStartRunning) + Click(70, PauseButton(s)) + Click(95, SettingsButton(s));
     },
     "Screens/PlayCanvas"},
};

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Rgb c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Ratio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of a text's glyphs against what lies behind them: over the pixels of its
// rectangle that the text changes most (its glyphs' solid cores, not their soft edges), the
// ratio of each pixel with the text to the same pixel without it. 0 when it changes nothing.
double LowestRatio(const PngImage& with, const PngImage& without, const nlohmann::json& text) {
  const int x0 = std::max(0, static_cast<int>(text["x"].get<double>()));
  const int y0 = std::max(0, static_cast<int>(text["y"].get<double>()));
  const int x1 = std::min(
      with.width(), static_cast<int>(text["x"].get<double>() + text["width"].get<double>()) + 1);
  const int y1 = std::min(
      with.height(), static_cast<int>(text["y"].get<double>() + text["height"].get<double>()) + 1);
  int most = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      most = std::max(most, Difference(with.At(x, y), without.At(x, y)));
    }
  }
  if (most == 0) {
    return 0;
  }
  double lowest = 1e9;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (Difference(with.At(x, y), without.At(x, y)) * 10 >= most * 9) {
        lowest = std::min(lowest, Ratio(with.At(x, y), without.At(x, y)));
      }
    }
  }
  return lowest;
}

struct Worst {
  double ratio = 1e9;
  std::string where;
  int fontSize = 0;
};

TEST(Contrast, EveryTextOnEveryScreenAtEveryShapeReachesWcagAA) {
  DisplayAccess display = FindDisplay();
  if (!display.available) {
    GTEST_SKIP() << display.reason;
  }
  // Each run on a virtual screen of its own, large enough for every shape's window whole (a
  // window taller than the display is fitted to it, and then the shape is not the shape).
  if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
    display.prefix = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1920x1920x24' ";
  }
  setenv("LOOPTRAP_TEXT_PROBE", "1", 1);
  TempDir dir;
  struct Run {
    const Shape* shape;
    const Screen* screen;
    fs::path png;
    RunResult result;
  };
  std::vector<Run> runs;
  for (const Shape& shape : kShapes) {
    for (const Screen& screen : kScreens) {
      runs.push_back({&shape,
                      &screen,
                      dir.path() / (std::string(screen.name) + "-" + shape.name + ".png"),
                      {}});
    }
  }
  // Three windows at a time: each run is mostly the software rasteriser's start-up.
  constexpr size_t kAtOnce = 3;
  for (size_t first = 0; first < runs.size(); first += kAtOnce) {
    std::vector<std::thread> threads;
    for (size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i) {
      threads.emplace_back([&, i] {
        Run& run = runs[i];
        const fs::path own = dir.path() / run.png.stem();
        fs::create_directories(own);
        std::string args = "--window-size " + std::to_string(run.shape->width) + "x" +
                           std::to_string(run.shape->height) + " --seed 1 --frames " +
                           std::to_string(run.screen->frames) + " --screenshot " + run.png.string();
        const std::string script = run.screen->script(*run.shape);
        if (!script.empty()) {
          WriteFile(own / "run.input", script);
          args += " --input " + (own / "run.input").string();
        }
        run.result = RunLooptrap(display, own, args);
        // Two virtual servers started at once may pick the same number; the later one gives up.
        if (run.result.noWindow) {
          run.result = RunLooptrap(display, own, args);
        }
      });
    }
    for (std::thread& t : threads) {
      t.join();
    }
  }
  unsetenv("LOOPTRAP_TEXT_PROBE");

  std::map<std::string, Worst> worst;  // by screen and text path
  for (const Run& run : runs) {
    if (run.result.noWindow) {
      GTEST_SKIP() << "no window: " << run.result.err;
    }
    ASSERT_EQ(run.result.status, 0) << run.png << ": " << run.result.err;
    PngImage with, without;
    std::string error;
    ASSERT_TRUE(with.Load(run.png.string(), error)) << error;
    ASSERT_TRUE(without.Load(run.png.string() + ".textless.png", error)) << error;
    const auto texts = nlohmann::json::parse(ReadFile(run.png.string() + ".texts.json"));
    for (const auto& text : texts) {
      const std::string path = text["path"];
      // A darker copy set behind a label is part of the label's look, not text to read.
      if (path.size() >= 6 && path.compare(path.size() - 6, 6, "Shadow") == 0) {
        continue;
      }
      if (run.screen->behind != nullptr && path.rfind(run.screen->behind, 0) == 0) {
        continue;
      }
      const double ratio = LowestRatio(with, without, text);
      if (ratio == 0) {
        continue;  // covered by something drawn over it (a dim, a card)
      }
      Worst& w = worst[std::string(run.screen->name) + "  " + path];
      w.fontSize = text["fontSize"];
      if (ratio < w.ratio) {
        w.ratio = ratio;
        w.where = run.shape->name;
      }
    }
  }
  ASSERT_FALSE(worst.empty());
  std::printf("%-62s %6s %5s %8s %7s\n", "screen  text", "size", "need", "lowest", "at");
  for (const auto& [name, w] : worst) {
    const double need = w.fontSize >= kLargeBold ? kLargeAA : kNormalAA;
    std::printf("%-62s %6d %5.1f %8.2f %7s\n", name.c_str(), w.fontSize, need, w.ratio,
                w.where.c_str());
    EXPECT_GE(w.ratio, need) << name << " at " << w.where;
    if (name.find("SpecialGauge/Label") != std::string::npos) {
      EXPECT_GE(w.fontSize, 24) << "the SPECIAL label, pixels at 750 wide";
    }
  }
}

}  // namespace
}  // namespace window_test
