/*
 * Gives view tests a fresh runtime and scene, and resets the global screen and display state
 * before and after each test so that no change leaks into the next one.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/register_render_types.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/ui/display.h"
#include "engine/ui/register_ui_types.h"
#include "game/game_types.h"
#include "tests/support/error_log.h"

namespace view_test {

using test_support::ErrorLog;

// A live scene with the screen and display at their defaults.
class ViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    RegisterGameTypes();
  }
  ViewTest() {
    engine::Screen::Reset();
    engine::Display::Reset();
  }
  ~ViewTest() override {
    engine::Screen::Reset();
    engine::Display::Reset();
  }

  // Asks the runtime on each call, so after a LoadScene it gives the newly loaded scene.
  engine::Scene& scene() { return runtime.activeScene(); }

  engine::Runtime runtime;
};

}  // namespace view_test
