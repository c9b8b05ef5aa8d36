#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "engine/render/draw2d.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// A surface of UI elements drawn over the 3D scene: its object's children (with their
// RectTransforms) are laid out in the whole screen and drawn in hierarchy order, parents before
// children. Canvases with a higher sortingOrder draw on top and catch the pointer first; equal
// orders stack in the order the canvases were enabled. A Canvas below another Canvas is part
// of the outer one (its own sortingOrder is not used).
class Canvas : public Component {
 public:
  LT_REFLECT_DECLARE()

  // Only the screen-space overlay is supported: drawn over everything, with no camera.
  enum RenderMode : int32_t { ScreenSpaceOverlay = 0 };

  int32_t renderMode = ScreenSpaceOverlay;
  int32_t sortingOrder = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isRootCanvas() const;
  // Screen pixels per canvas unit: from a CanvasScaler on the same object, else 1.
  float scaleFactor() const;
  // The whole screen in pixels.
  Rect2D pixelRect() const;

  // Enabled root canvases, lowest sortingOrder first (ties in enable order). The list is
  // rebuilt on each call into storage that keeps its capacity.
  static const std::vector<Canvas*>& ActiveRootCanvases();

 private:
  uint64_t enableSequence_ = 0;
};

// Sets the scale factor of the canvas on its object.
class CanvasScaler : public Component {
 public:
  LT_REFLECT_DECLARE()

  enum ScaleMode : int32_t {
    ConstantPixelSize = 0,    // scaleFactor as authored
    ScaleWithScreenSize = 1,  // the reference resolution is fitted to the screen
  };
  enum ScreenMatchMode : int32_t {
    // Blends matching the width (0) and the height (1) by matchWidthOrHeight, on a log scale
    // so that halving one side and doubling the other weigh the same.
    MatchWidthOrHeight = 0,
    Expand = 1,  // the canvas covers at least the reference resolution
    Shrink = 2,  // the canvas covers at most the reference resolution
    // The reference's short side is fitted to the screen's short side, whichever way the
    // screen is turned: text keeps one size on a phone held upright or on its side.
    MatchShortSide = 3,
  };

  int32_t uiScaleMode = ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  int32_t screenMatchMode = MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;  // pixels of a sprite that make one canvas unit

  void Awake() override;
  // Screen pixels per canvas unit for a screen of this size. Unusable settings (a reference
  // side or a scale factor that is not positive) give 1.
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
};

// Lets a canvas catch the pointer. A canvas without one is ray cast as well; a disabled one
// turns the canvas's pointer catching off while it still draws. Graphics never face away in
// screen space, so ignoreReversedGraphics changes nothing there.
class GraphicRaycaster : public Component {
 public:
  LT_REFLECT_DECLARE()

  bool ignoreReversedGraphics = true;
};

}  // namespace engine
