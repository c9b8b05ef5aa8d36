/*
 * Keeps the frame's pointer state and the mouse-or-touch choice in file-level variables shared by
 * the static Input methods. A writer fills the state through MutableState, and game code then
 * queries it. No lock guards these variables, so calls must not race across threads.
 */
#include "engine/input/input.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {
InputState g_state;
std::optional<bool> g_forcedMouseMode;
bool g_touchScreenPresent = false;

// Guards the array index: asking for button -1 or 3 yields false instead of reading out of bounds.
bool ValidButton(int button) {
  return button >= 0 && button < kMouseButtons;
}
}  // namespace

int Input::touchCount() {
  return g_state.touchCount;
}

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= g_state.touchCount) {
    throw std::out_of_range("Input::GetTouch(" + std::to_string(index) +
                            "): index out of range, touchCount is " +
                            std::to_string(g_state.touchCount));
  }
  return g_state.touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && g_state.mouseDown[static_cast<size_t>(button)];
}

bool Input::GetMouseButton(int button) {
  return ValidButton(button) && g_state.mouseHeld[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && g_state.mouseUp[static_cast<size_t>(button)];
}

Vec3 Input::mousePosition() {
  return g_state.mousePosition;
}

bool Input::mouseMode() {
  // A forced mode wins, even when it is false; otherwise the touch screen flag decides.
  return g_forcedMouseMode.value_or(!g_touchScreenPresent);
}

void Input::ForceMouseMode(std::optional<bool> mouseMode) {
  g_forcedMouseMode = mouseMode;
}

void Input::SetTouchScreenPresent(bool present) {
  g_touchScreenPresent = present;
}

const InputState& Input::state() {
  return g_state;
}

InputState& Input::MutableState() {
  return g_state;
}

void Input::Reset() {
  g_state = InputState{};
  g_forcedMouseMode.reset();
  g_touchScreenPresent = false;
}

}  // namespace engine
