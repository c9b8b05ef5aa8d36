#pragma once

#include <cstdint>

#include "engine/render/draw2d.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class RectTransform;
}

namespace CommonVestraHC::UI {

// Fits the UI element it sits on to the screen's safe area (the part not covered by notches or
// rounded corners) by anchoring it there; the offsets stay, so an element with zero offsets
// covers exactly the safe area. Only iOS builds fix the element on their own, at creation.
class SafeAreaFixer : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  struct Int2 {
    int32_t x = 0, y = 0;
  };

  // Whether this build targets iOS.
  static bool BuildRunsOnIos();
  // The platform check made at creation; tests point it at their own function to take the iOS
  // path (and restore it).
  static inline bool (*runsOnIos)() = &BuildRunsOnIos;

  engine::RectTransform* targetRectTran = nullptr;  // this object's; set by FixToSafeArea
  Int2 screenSize;                                  // the first display's native pixels
  engine::Rect2D safeAreaRect;                      // screen pixels, origin bottom-left

  void Awake() override;

  // safeAreaRect := the screen's current safe area.
  void ReferenceSafeAreaRect();
  // Anchors the element to safeAreaRect as a share of the display's native size. An object
  // without a RectTransform is left alone with an error line naming it.
  void FixToSafeArea();
};

}  // namespace CommonVestraHC::UI
