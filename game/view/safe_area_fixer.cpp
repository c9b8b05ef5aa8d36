#include "game/view/safe_area_fixer.h"

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

LT_REFLECT(CommonVestraHC::UI::SafeAreaFixer, "SafeAreaFixer", )

namespace CommonVestraHC::UI {

bool SafeAreaFixer::BuildRunsOnIos() {
#if defined(TARGET_OS_IOS) && TARGET_OS_IOS
  return true;
#else
  return false;
#endif
}

void SafeAreaFixer::Awake() {
  if (runsOnIos == nullptr || !runsOnIos()) {
    return;
  }
  ReferenceSafeAreaRect();
  FixToSafeArea();
}

void SafeAreaFixer::ReferenceSafeAreaRect() {
  safeAreaRect = engine::Screen::safeArea();
}

void SafeAreaFixer::FixToSafeArea() {
  targetRectTran = gameObject()->GetComponent<engine::RectTransform>();
  if (targetRectTran == nullptr) {
    engine::Log::Error(engine::ContentMessage(*this, "",
                                              "expected a RectTransform on the same object, got "
                                              "none"));
    return;
  }
  screenSize = {engine::Display::systemWidth(), engine::Display::systemHeight()};
  // The safe area is measured on the drawing surface, which is smaller than the display when the
  // game renders below the native resolution; its pixels are brought to display pixels first so
  // that the anchors are shares of one and the same size. Sizes are at least 1 pixel.
  const float toDisplayX = static_cast<float>(screenSize.x) / engine::Screen::width();
  const float toDisplayY = static_cast<float>(screenSize.y) / engine::Screen::height();
  const float width = static_cast<float>(screenSize.x);
  const float height = static_cast<float>(screenSize.y);
  targetRectTran->anchorMin = {safeAreaRect.x * toDisplayX / width,
                               safeAreaRect.y * toDisplayY / height};
  targetRectTran->anchorMax = {(safeAreaRect.x + safeAreaRect.width) * toDisplayX / width,
                               (safeAreaRect.y + safeAreaRect.height) * toDisplayY / height};
}

}  // namespace CommonVestraHC::UI
