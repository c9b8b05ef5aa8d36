// Builds other than release draw the debug panel over the game when it is asked for (F3, or
// LOOPTRAP_OVERLAY in the environment from the first frame); it covers its corner and leaves the
// rest of the frame as the game drew it. Release builds have no panel, so there is nothing to
// check there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

#ifdef LOOPTRAP_DEBUG_OVERLAY

class DebugOverlayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    display = FindDisplay();
    if (!display.available) {
      GTEST_SKIP() << display.reason;
    }
    // Fixed frames and seed, so that both runs draw the same game frame.
    WriteFile(dir.path() / "still.input", "# no touches\n");
  }
  void TearDown() override { unsetenv("LOOPTRAP_OVERLAY"); }

  void Shoot(const std::string& name, PngImage& image) {
    const fs::path png = dir.path() / (name + ".png");
    RunResult run = RunLooptrap(display, dir.path(),
                                "--seed 1 --input '" + (dir.path() / "still.input").string() +
                                    "' --frames 20 --screenshot '" + png.string() + "'");
    if (run.noWindow) {
      GTEST_SKIP() << "no window can be opened: " << run.err;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    ASSERT_TRUE(image.Load(png.string(), error)) << error;
  }

  // Pixels of the block [x0, x1) x [y0, y1) (from the top left) that differ between the images.
  static int Differing(const PngImage& a, const PngImage& b, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        count += Difference(a.At(x, y), b.At(x, y)) > 24 ? 1 : 0;
      }
    }
    return count;
  }

  DisplayAccess display;
  TempDir dir;
};

TEST_F(DebugOverlayRun, PanelCoversItsCornerAndNothingElse) {
  PngImage plain, panel;
  Shoot("plain", plain);
  setenv("LOOPTRAP_OVERLAY", "1", 1);
  Shoot("panel", panel);
  ASSERT_EQ(plain.width(), panel.width());
  ASSERT_EQ(plain.height(), panel.height());
  const int w = plain.width(), h = plain.height();
  // The panel sits at the top left, a couple of hundred pixels each way.
  EXPECT_GT(Differing(plain, panel, 10, 10, 150, 60), 500) << "no panel at the top left";
  EXPECT_EQ(Differing(plain, panel, w / 2, h / 2, w, h), 0) << "the panel changed the game";
}

#endif

}  // namespace
}  // namespace window_test
