// The platform window on a real display: its portrait size fitted to the display, focus changes
// reported once each, the app's trips to the background reported, every event handed on to the
// input sink, and the drawing surface following a resize.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_event_sink.h"
#include "engine/platform/sdl/sdl_window.h"
#include "window_run.h"

namespace window_test {
namespace {

// Counts the focus events the pump hands on.
class FocusEventCounter : public engine::platform::SdlEventSink {
 public:
  bool HandleEvent(const SDL_Event& event) override {
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                          event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
      ++seen;
    }
    return false;
  }
  int seen = 0;
};

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplaySet()) {
      GTEST_SKIP() << "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    callbacks.drawableResized = [this](int width, int height) {
      reportedWidth = width;
      reportedHeight = height;
    };
    window.SetCallbacks(callbacks);
    engine::platform::WindowOptions options;
    options.vsync = false;
    options.msaaSamples = 0;
    if (std::string error = window.Open("window test", 750, 1335, options); !error.empty()) {
      GTEST_SKIP() << "no window can be opened: " << error;
    }
  }

  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(window.sdlWindow());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  engine::platform::WindowCallbacks callbacks;
  engine::platform::SdlWindow window;
  int reportedWidth = 0;
  int reportedHeight = 0;
};

TEST_F(SdlWindowTest, OpensPortraitAndFitsTheDisplay) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window.sdlWindow(), &w, &h);
  EXPECT_EQ(window.pointWidth(), w);
  EXPECT_EQ(window.pointHeight(), h);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  EXPECT_LE(w, usable.w);
  EXPECT_LE(h, usable.h);
  EXPECT_NEAR(static_cast<double>(w) / h, 750.0 / 1335.0, 0.005) << w << " x " << h;
  // The game draws in pixels of the drawable, which a high-density display makes larger; Open
  // reports that size.
  EXPECT_EQ(reportedWidth, window.drawableWidth());
  EXPECT_EQ(reportedHeight, window.drawableHeight());
  EXPECT_GE(window.drawableWidth(), w);
}

TEST_F(SdlWindowTest, ReportsEachFocusChangeOnceAndHandsTheEventsOn) {
  // The server may send focus events of its own at any time (other windows open on the same
  // display while tests run in parallel), so the checks hold whatever it adds: no report
  // repeats the one before, and focused() is the last one reported.
  std::vector<bool> changes;
  callbacks.focusChanged = [&](bool focused) { changes.push_back(focused); };
  window.SetCallbacks(callbacks);
  FocusEventCounter sink;
  window.SetEventSink(&sink);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window.PumpEvents();
  window.SetEventSink(nullptr);
  ASSERT_GE(changes.size(), 2u);
  EXPECT_NE(std::find(changes.begin(), changes.end(), false), changes.end());
  EXPECT_NE(std::find(changes.begin(), changes.end(), true), changes.end());
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_NE(changes[i], changes[i - 1]) << "report " << i << " repeats the one before";
  }
  EXPECT_EQ(window.focused(), changes.back());
  EXPECT_GE(sink.seen, 5);
}

TEST_F(SdlWindowTest, ReportsTheTripsToTheBackgroundInOrder) {
  std::string trips;
  callbacks.willEnterBackground = [&] { trips += "away "; };
  callbacks.didEnterForeground = [&] { trips += "back "; };
  window.SetCallbacks(callbacks);
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  window.PumpEvents();
  EXPECT_EQ(trips, "away back ");
}

TEST_F(SdlWindowTest, DrawingSurfaceFollowsAResize) {
  const float scale = window.pixelScale();
  SDL_SetWindowSize(window.sdlWindow(), 300, 480);
  // The server answers the resize a little later; wait for it, a second at most.
  const Uint32 start = SDL_GetTicks();
  while (window.drawableWidth() != static_cast<int>(300 * scale) && SDL_GetTicks() - start < 1000) {
    window.PumpEvents();
    SDL_Delay(10);
  }
  EXPECT_EQ(window.drawableWidth(), static_cast<int>(300 * scale));
  EXPECT_EQ(window.drawableHeight(), static_cast<int>(480 * scale));
  EXPECT_EQ(reportedWidth, window.drawableWidth());
  EXPECT_EQ(reportedHeight, window.drawableHeight());
}

}  // namespace
}  // namespace window_test
