#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vec.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/input/multi_platform_touch_utils.h"
#include "framework/systems/singleton.h"
#include "tests/support/error_log.h"

namespace input_test {

// One current touch of a frame, in the order the platform lists them.
struct Finger {
  engine::TouchPhase phase;
  float x, y;
};

inline Finger Began(float x, float y) {
  return {engine::TouchPhase::Began, x, y};
}
inline Finger Moved(float x, float y) {
  return {engine::TouchPhase::Moved, x, y};
}
inline Finger Still(float x, float y) {
  return {engine::TouchPhase::Stationary, x, y};
}
inline Finger Ended(float x, float y) {
  return {engine::TouchPhase::Ended, x, y};
}
inline Finger Canceled(float x, float y) {
  return {engine::TouchPhase::Canceled, x, y};
}

// Writes the touches of one frame (touch mode); finger ids are the indices.
inline void SetTouches(const std::vector<Finger>& fingers) {
  engine::InputState& state = engine::Input::MutableState();
  state.touchCount = 0;
  for (const Finger& f : fingers) {
    state.touches[static_cast<size_t>(state.touchCount)] = {
        state.touchCount, f.phase, {f.x, f.y, 0}};
    ++state.touchCount;
  }
}

// What the primary mouse button does in one frame (mouse mode).
enum class Mouse { Up, Press, Hold, Release };

inline void SetMouse(Mouse mouse, float x, float y) {
  engine::InputState& state = engine::Input::MutableState();
  state.BeginFrame();
  state.mouseDown[0] = mouse == Mouse::Press;
  state.mouseHeld[0] = mouse == Mouse::Press || mouse == Mouse::Hold;
  state.mouseUp[0] = mouse == Mouse::Release;
  state.mousePosition = {x, y, 0};
}

inline std::string Describe(engine::Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

using test_support::ErrorLog;

// Input at its defaults, the source's static state as in a fresh process, and a fresh level
// (channel table) so that gesture systems can subscribe.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::Input::ForceMouseMode(false);
    RuvoUtility::MultiPlatformTouchUtils::ResetForTests();
    RuvoUtility::ECSDefinition::SetComponentTypes({});
    RuvoUtility::Singleton::Init();
  }
  ~InputTest() override {
    engine::Input::Reset();
    RuvoUtility::MultiPlatformTouchUtils::ResetForTests();
  }
};

// A live scene with an EventSystem and one canvas at scale 1 holding a raycast-target image,
// the "button": 200 x 100 pixels centred on kOnUi.
class CoveringTest : public InputTest {
 protected:
  static constexpr engine::Vec2 kOnUi{375, 300};
  static constexpr engine::Vec2 kOffUi{375, 900};

  CoveringTest() {
    eventSystem = scene().CreateObject("EventSystem");
    eventSystem->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* button = scene().CreateObject("Button", &canvas->transform());
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    rect->offsetMin = {kOnUi.x - 100, kOnUi.y - 50};
    rect->offsetMax = {kOnUi.x + 100, kOnUi.y + 50};
    button->AddComponent<engine::Image>()->raycastTarget = true;
  }

  engine::Scene& scene() { return runtime.activeScene(); }

  engine::Runtime runtime;
  engine::GameObject* eventSystem = nullptr;
};

}  // namespace input_test
