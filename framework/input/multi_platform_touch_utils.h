#pragma once

#include "engine/core/vec.h"
#include "framework/input/touch_info.h"

namespace RuvoUtility {

// Where touches come from: the touch screen, or in mouse mode the primary mouse button and the
// mouse position, so the game plays with a mouse. A touch that begins over a UI element is
// hidden from the gestures for all its phases. The mode is asked of the input module on every
// call. Positions are screen pixels, origin bottom-left, z = 0.
class MultiPlatformTouchUtils {
 public:
  static int touchCount();
  static TouchInfo GetTouch(int i);
  // GetTouch with the covering rule: the UI check runs when a touch begins and its one result
  // hides every phase of every touch until the next check.
  static TouchInfo GetTouchWithGUI(int i);
  static engine::Vec3 GetTouchPosition(int i);

  // Back to the state of a fresh process (tests).
  static void ResetForTests();

 private:
  static void checkObjCovering(int fingerId);

  static engine::Vec3 TouchPosition;     // last position returned in touch mode
  static engine::Vec3 PreviousPosition;  // last position returned in mouse mode
  static bool isObjCovering;
};

}  // namespace RuvoUtility
