#pragma once

#include <array>
#include <optional>

#include "engine/core/vec.h"
#include "engine/input/touch.h"

namespace engine {

inline constexpr int kMaxTouches = 10;
// Buttons 0 (primary), 1 (secondary) and 2 (middle).
inline constexpr int kMouseButtons = 3;

// The pointer state of the current frame as the input source left it.
struct InputState {
  std::array<bool, kMouseButtons> mouseHeld{};
  std::array<bool, kMouseButtons> mouseDown{};  // pressed this frame
  std::array<bool, kMouseButtons> mouseUp{};    // released this frame
  Vec3 mousePosition;                           // screen pixels, origin bottom-left, z = 0
  std::array<Touch, kMaxTouches> touches{};     // the first touchCount are current
  int touchCount = 0;

  // Start of a frame: the pressed- and released-this-frame flags are cleared.
  void BeginFrame() {
    mouseDown.fill(false);
    mouseUp.fill(false);
  }
};

// The frame's pointer input, read by game code. An InputSystem refreshes it at the start of
// every frame from its source; tests and hosts may also write it through MutableState().
class Input {
 public:
  static int touchCount();
  // Touch `index` of this frame, 0 <= index < touchCount(), in order of arrival. Throws
  // std::out_of_range for any other index.
  static Touch GetTouch(int index);

  // False for buttons outside 0..2.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();

  // True when the mouse plays the finger (the desktop default), false in touch mode. Touch mode
  // is chosen when the platform reports a touch screen, unless the host forces a mode.
  static bool mouseMode();
  static void ForceMouseMode(std::optional<bool> mouseMode);
  static void SetTouchScreenPresent(bool present);

  static const InputState& state();
  static InputState& MutableState();
  // No buttons, no touches, mouse at the origin, mode back to the default (tests).
  static void Reset();
};

}  // namespace engine
