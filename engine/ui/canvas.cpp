/*
 * Tracks enabled canvases and works out which of them are roots, how these stack and how many
 * screen pixels a canvas unit takes. A canvas joins the shared list in OnEnable and leaves it in
 * OnDisable; ActiveRootCanvases filters and sorts that list afresh, so a new parent or
 * sortingOrder shows at the next call. Scale is likewise computed on demand from the present
 * screen size. Awake only logs bad authored values; the calculations carry their own fallbacks.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(Canvas, "Canvas",
           t.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);)

LT_REFLECT(CanvasScaler, "CanvasScaler",
           t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
               .Field("scaleFactor", &CanvasScaler::scaleFactor)
               .Field("referenceResolution", &CanvasScaler::referenceResolution)
               .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
               .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
               .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);)

LT_REFLECT(GraphicRaycaster, "GraphicRaycaster",
           t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);)

namespace {
// Not owned: a canvas must pass through OnDisable before it is freed, or a stale pointer stays
// here.
std::vector<Canvas*> g_enabled;
std::vector<Canvas*> g_sorted;  // scratch of ActiveRootCanvases
uint64_t g_nextSequence = 1;
}  // namespace

void Canvas::Awake() {
  if (renderMode != ScreenSpaceOverlay) {
    Log::Error(ContentMessage(*this, "renderMode",
                              "expected 0 (ScreenSpaceOverlay), got " + std::to_string(renderMode) +
                                  "; drawn as an overlay"));
  }
}

void Canvas::OnEnable() {
  // Each enable takes a new number, so a canvas switched off and on again moves above others of
  // equal sortingOrder.
  enableSequence_ = g_nextSequence++;
  g_enabled.push_back(this);
}

void Canvas::OnDisable() {
  std::erase(g_enabled, this);
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not count itself. The outer canvas's enabled state is
  // not tested: below a disabled one this is still no root.
  for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->GetComponent<Canvas>() != nullptr) {
      return false;
    }
  }
  return true;
}

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
  if (scaler == nullptr || !scaler->enabled()) {
    return 1;
  }
  return scaler->ScaleFactorFor(Screen::width(), Screen::height());
}

Rect2D Canvas::pixelRect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The result is shared storage that the next call rewrites; copy it to keep it. Disabling a canvas
// does not take it out of a list already returned.
const std::vector<Canvas*>& Canvas::ActiveRootCanvases() {
  g_sorted.clear();
  for (Canvas* canvas : g_enabled) {
    if (canvas->isRootCanvas()) {
      g_sorted.push_back(canvas);
    }
  }
  // std::sort is not stable, so ties need the sequence: (order 0, sequence 5), (0, 2), (1, 1)
  // sorts to sequences 2, 5, 1.
  std::sort(g_sorted.begin(), g_sorted.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) {
      return a->sortingOrder < b->sortingOrder;
    }
    return a->enableSequence_ < b->enableSequence_;
  });
  return g_sorted;
}

void CanvasScaler::Awake() {
  if (uiScaleMode != ConstantPixelSize && uiScaleMode != ScaleWithScreenSize) {
    Log::Error(ContentMessage(*this, "uiScaleMode",
                              "expected 0 (ConstantPixelSize) or 1 (ScaleWithScreenSize), got " +
                                  std::to_string(uiScaleMode)));
  }
  if (uiScaleMode == ScaleWithScreenSize &&
      (referenceResolution.x <= 0 || referenceResolution.y <= 0)) {
    Log::Error(ContentMessage(*this, "referenceResolution",
                              "expected a width and a height greater than 0, got [" +
                                  NumberText(referenceResolution.x) + ", " +
                                  NumberText(referenceResolution.y) + "]"));
  }
  if (screenMatchMode < MatchWidthOrHeight || screenMatchMode > MatchShortSide) {
    Log::Error(ContentMessage(*this, "screenMatchMode",
                              "expected 0 (MatchWidthOrHeight), 1 (Expand), 2 (Shrink) or 3 "
                              "(MatchShortSide), got " +
                                  std::to_string(screenMatchMode)));
  }
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ConstantPixelSize) {
    return scaleFactor > 0 ? scaleFactor : 1;
  }
  // Also keeps both ratios below positive, which the divisions and logarithms need.
  if (uiScaleMode != ScaleWithScreenSize || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) {
    return 1;
  }
  // A 1600x600 screen with an 800x600 reference gives 2 by width and 1 by height. Expand takes 1
  // (a canvas of 1600x600 units), Shrink takes 2 (800x300).
  float byWidth = static_cast<float>(screenWidth) / referenceResolution.x;
  float byHeight = static_cast<float>(screenHeight) / referenceResolution.y;
  switch (screenMatchMode) {
    case Expand:
      return std::min(byWidth, byHeight);
    case Shrink:
      return std::max(byWidth, byHeight);
    case MatchShortSide:
      return static_cast<float>(std::min(screenWidth, screenHeight)) /
             std::min(referenceResolution.x, referenceResolution.y);
    // Unknown match modes, logged in Awake, are blended here too.
    default: {
      float match = Clamp01(matchWidthOrHeight);
      // The pure ends are exact, not a round trip through the logarithm.
      if (match == 0) {
        return byWidth;
      }
      if (match == 1) {
        return byHeight;
      }
      // Ratios 2 and 0.5 at match 0.5 average to exponent 0, so the scale is 1; a plain average
      // would give 1.25.
      return std::exp2(Lerp(std::log2(byWidth), std::log2(byHeight), match));
    }
  }
}

}  // namespace engine
