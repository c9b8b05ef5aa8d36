/*
 * Reads the engine's input state on each call and turns it into a touch count, a phase and a
 * position, with one branch for touch and one for the mouse. GetTouchWithGUI refreshes a covering
 * flag when a touch begins and later phases reuse it, so it has to be polled on the began frame
 * for the flag to fit that touch. The flag and the last positions are static, so all callers share
 * them.
 */
#include "framework/input/multi_platform_touch_utils.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/ui/event_system.h"

namespace RuvoUtility {

engine::Vec3 MultiPlatformTouchUtils::TouchPosition{0, 0, 0};
engine::Vec3 MultiPlatformTouchUtils::PreviousPosition{0, 0, 0};
bool MultiPlatformTouchUtils::isObjCovering = false;

namespace {
constexpr int kMouseButton = 0;
constexpr int kMousePointerId = -1;

// GetTouch returns the input module's phase numbers as they are.
static_assert(static_cast<int>(engine::TouchPhase::Began) == static_cast<int>(TouchInfo::Began));
static_assert(static_cast<int>(engine::TouchPhase::Moved) == static_cast<int>(TouchInfo::Moved));
static_assert(static_cast<int>(engine::TouchPhase::Stationary) ==
              static_cast<int>(TouchInfo::Stationary));
static_assert(static_cast<int>(engine::TouchPhase::Ended) == static_cast<int>(TouchInfo::Ended));
static_assert(static_cast<int>(engine::TouchPhase::Canceled) ==
              static_cast<int>(TouchInfo::Canceled));

// Without a working UI query the touch counts as not covered, so play goes on.
void ReportFailedQuery(int fingerId, const char* reason) {
  engine::Log::Error("engine::UI::IsPointerOverGameObject(" + std::to_string(fingerId) +
                     ") failed: " + reason + " ERROR!!!");
  engine::Log::Error("カバーオブジェクトを検知しない扱いでエラーハンドルします。");
}
}  // namespace

void MultiPlatformTouchUtils::ResetForTests() {
  TouchPosition = {0, 0, 0};
  PreviousPosition = {0, 0, 0};
  isObjCovering = false;
}

int MultiPlatformTouchUtils::touchCount() {
  if (!engine::Input::mouseMode()) {
    return engine::Input::touchCount();
  }
  // The release frame counts as well: without it, a caller that stops at a count of 0 would miss
  // Ended.
  bool active = engine::Input::GetMouseButton(kMouseButton) ||
                engine::Input::GetMouseButtonDown(kMouseButton) ||
                engine::Input::GetMouseButtonUp(kMouseButton);
  return active ? 1 : 0;
}

// In mouse mode `i` is ignored, as there is one pointer; in touch mode an index outside 0 to
// touchCount() - 1 gives None without asking the engine for that touch.
TouchInfo MultiPlatformTouchUtils::GetTouch(int i) {
  if (!engine::Input::mouseMode()) {
    if (i < 0 || i >= touchCount()) {
      return TouchInfo::None;
    }
    return static_cast<TouchInfo>(engine::Input::GetTouch(i).phase);
  }
  // A held mouse is never stationary: it reports a move every frame.
  if (engine::Input::GetMouseButtonDown(kMouseButton)) {
    return TouchInfo::Began;
  }
  // Tested after the press, so a frame that reports both pressed and held is Began, not Moved.
  if (engine::Input::GetMouseButton(kMouseButton)) {
    return TouchInfo::Moved;
  }
  if (engine::Input::GetMouseButtonUp(kMouseButton)) {
    return TouchInfo::Ended;
  }
  return TouchInfo::None;
}

TouchInfo MultiPlatformTouchUtils::GetTouchWithGUI(int i) {
  if (!engine::Input::mouseMode()) {
    if (i < 0 || i >= touchCount()) {
      return TouchInfo::None;
    }
    TouchInfo phase = static_cast<TouchInfo>(engine::Input::GetTouch(i).phase);
    // Only the start is checked: a touch that begins on open ground and slides over a button stays
    // visible, and one that begins on a button stays hidden after leaving it.
    if (phase == TouchInfo::Began) {
      checkObjCovering(i);
    }
    return isObjCovering ? TouchInfo::None : phase;
  }
  if (engine::Input::GetMouseButtonDown(kMouseButton)) {
    checkObjCovering(kMousePointerId);
    return isObjCovering ? TouchInfo::None : TouchInfo::Began;
  }
  if (engine::Input::GetMouseButton(kMouseButton)) {
    return isObjCovering ? TouchInfo::None : TouchInfo::Moved;
  }
  if (engine::Input::GetMouseButtonUp(kMouseButton)) {
    return isObjCovering ? TouchInfo::None : TouchInfo::Ended;
  }
  return TouchInfo::None;
}

engine::Vec3 MultiPlatformTouchUtils::GetTouchPosition(int i) {
  if (!engine::Input::mouseMode()) {
    if (i < 0 || i >= touchCount()) {
      return {0, 0, 0};
    }
    engine::Vec3 p = engine::Input::GetTouch(i).position;
    // Only x and y are copied, so z keeps its initial 0.
    TouchPosition.x = p.x;
    TouchPosition.y = p.y;
    return TouchPosition;
  }
  // Asks GetTouch, not GetTouchWithGUI, so a press hidden by the UI still has a position.
  if (GetTouch(i) == TouchInfo::None) {
    return {0, 0, 0};
  }
  engine::Vec3 mouse = engine::Input::mousePosition();
  PreviousPosition = {mouse.x, mouse.y, 0};
  return PreviousPosition;
}

void MultiPlatformTouchUtils::checkObjCovering(int fingerId) {
  try {
    // A query that throws assigns nothing, so both handlers clear the flag; otherwise a true left
    // by an earlier touch would go on hiding this one.
    isObjCovering = engine::UI::IsPointerOverGameObject(fingerId);
  } catch (const std::exception& error) {
    ReportFailedQuery(fingerId, error.what());
    isObjCovering = false;
  } catch (...) {
    ReportFailedQuery(fingerId, "unknown exception");
    isObjCovering = false;
  }
}

}  // namespace RuvoUtility
