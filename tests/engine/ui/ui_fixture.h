/*
 * Gives UI tests a live scene to build canvases in and a renderer that records what is submitted
 * to it. The fixture resets the static screen, display and input state before and after each test,
 * so settings made by one test do not reach the next. Its helpers build from the outside in: a
 * canvas, then a scaler if the test wants one, then elements parented below. Recorded rectangles
 * can then be compared with a small tolerance and printed when they differ.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/error_log.h"

namespace engine::test {

// Keeps every DrawImage call of a frame.
class RecordingDraw : public Draw2D {
 public:
  // A handle is the 1-based position in textureSizes: the first accepted texture returns 1 and its
  // size is at index 0. Rejected input records nothing, so the numbering has no gaps.
  TextureHandle CreateTexture(int width, int height, const uint8_t* pixels) override {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
      return kNoTexture;
    }
    textureSizes.push_back({width, height});
    return static_cast<TextureHandle>(textureSizes.size());
  }
  void UpdateTexture(TextureHandle, int, int, int, int, const uint8_t*) override {}
  void DestroyTexture(TextureHandle) override {}
  // Stored as an image with only rect and colour set, so fills and images share one list in
  // submission order.
  void FillRect(const Rect2D& rect, Color color) override {
    Image2D image;
    image.rect = rect;
    image.color = color;
    images.push_back(image);
  }
  void DrawImage(const Image2D& image) override { images.push_back(image); }

  struct Size {
    int width, height;
  };
  std::vector<Size> textureSizes;
  // No method here clears the list, so drawing several frames appends them all.
  std::vector<Image2D> images;
};

using test_support::ErrorLog;

// A live scene to build canvases in, with the screen and input at their defaults.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Screen::Reset();
    Display::Reset();
    Input::Reset();
    Input::ForceMouseMode(true);
  }
  ~UiTest() override {
    Screen::Reset();
    Display::Reset();
    Input::Reset();
  }

  Scene& scene() { return runtime.activeScene(); }

  // A root canvas at scale 1 (add a scaler for more).
  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* go = scene().CreateObject(name);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }

  CanvasScaler* AddPhoneScaler(GameObject* canvas) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleWithScreenSize;
    scaler->referenceResolution = {750, 1335};
    scaler->screenMatchMode = CanvasScaler::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0;
    scaler->referencePixelsPerUnit = 100;
    return scaler;
  }

  // A child with a RectTransform of the given anchors and offsets (pivot at the centre).
  GameObject* MakeElement(GameObject* parent, const std::string& name, Vec2 anchorMin,
                          Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    GameObject* go = scene().CreateObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->offsetMin = offsetMin;
    rt->offsetMax = offsetMax;
    return go;
  }

  // A fixed-size element centred on `center` of a canvas laid out at scale 1.
  GameObject* MakeBox(GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
    // Centre (100, 50) with size (40, 20) gives offsets (80, 40) and (120, 60). Both anchors are
    // the same point, so the parent's size does not stretch the box.
    Vec2 half = size * 0.5f;
    return MakeElement(parent, name, {0, 0}, {0, 0}, center - half, center + half);
  }

  // Being a member, it is built before the constructor's body and destroyed after the
  // destructor's, so both rounds of resets run while it exists.
  Runtime runtime;
};

// Each component may differ by less than 0.001, so 10.0005 matches 10; a NaN matches nothing.
inline bool SameRect(const Rect2D& a, const Rect2D& b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f &&
         std::abs(a.width - b.width) < 1e-3f && std::abs(a.height - b.height) < 1e-3f;
}

inline std::string Describe(const Rect2D& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + ")";
}

}  // namespace engine::test
