#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_backend.h"
#include "png_image.h"
#include "window_run.h"

namespace window_test {

inline constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A window of the test's own, without vsync or multisampling so that the colours at edges are
// exact, and a GL back end started in it, for tests that draw commands and read the pixels
// back. Skips where no window can be opened. A fixture that adds its own SetUp calls this one
// first and returns when it skipped or failed.
class GlWindowTest : public ::testing::Test {
 protected:
  GlWindowTest(const char* title, int width, int height)
      : title_(title), width_(width), height_(height) {}

  void SetUp() override {
    if (!DisplaySet()) {
      GTEST_SKIP() << "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    engine::platform::WindowOptions options;
    options.vsync = false;
    options.msaaSamples = 0;
    if (std::string error = window.Open(title_, width_, height_, options); !error.empty()) {
      GTEST_SKIP() << "no window can be opened: " << error;
    }
    ASSERT_TRUE(backend.Initialize());
  }

  // True when SetUp skipped the test or failed, so a derived SetUp must stop.
  bool NotReady() const { return IsSkipped() || HasFatalFailure(); }

  // The frame just ended, read back through the back end's screenshot as `name`.png (kept in
  // the test's folder to look at); then the frame is shown. Empty when it could not be read.
  PngImage ReadBack(const std::string& name) {
    const std::string path = (dir.path() / (name + ".png")).string();
    PngImage png;
    std::string error;
    EXPECT_TRUE(backend.SaveScreenshotPng(path));
    EXPECT_TRUE(png.Load(path, error)) << error;
    window.Swap();
    return png;
  }

  // A view of the whole window in clip space (identity view and projection), cleared to
  // `clearColor`, with a camera.
  engine::FrameView ClipSpaceView(engine::Color clearColor) const {
    engine::FrameView view;
    std::copy_n(kIdentity, 16, view.view);
    std::copy_n(kIdentity, 16, view.projection);
    view.clearColor = clearColor;
    view.width = window.drawableWidth();
    view.height = window.drawableHeight();
    view.hasCamera = true;
    return view;
  }

  TempDir dir;
  engine::platform::SdlWindow window;
  engine::gl::GlBackend backend;

 private:
  const char* title_;
  int width_;
  int height_;
};

}  // namespace window_test
