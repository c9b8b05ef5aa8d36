#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/register_render_types.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/ui/display.h"
#include "engine/ui/register_ui_types.h"
#include "game/game_types.h"

namespace view_test {

// Collects the error lines logged while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) {
        lines.emplace_back(text);
      }
    });
  }
  ~ErrorLog() { engine::Log::RemoveSink(id_); }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;
  std::vector<std::string> lines;

 private:
  int id_;
};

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

  engine::Scene& scene() { return runtime.activeScene(); }

  engine::Runtime runtime;
};

}  // namespace view_test
