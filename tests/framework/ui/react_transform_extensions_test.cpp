/*
 * Checks SetSize, SetWidth and SetHeight, which resize an element by moving offsetMin and
 * offsetMax while its pivot point stays where it is. The change from the laid-out size is shared
 * out by the pivot: offsetMin moves by -change * pivot and offsetMax by change * (1 - pivot). The
 * tests cover fixed, stretched and scaled elements, the last one for exactness.
 */
#include "framework/ui/react_transform_extensions.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace RuvoUtility {
namespace {

using engine::RectTransform;
using engine::Vec2;

class ReactTransformTest : public ::testing::Test {
 protected:
  // The screen size is static state; resetting it before and after each test keeps the 1125 x 2436
  // of one test out of the others.
  ReactTransformTest() { engine::Screen::Reset(); }
  ~ReactTransformTest() override { engine::Screen::Reset(); }

  // A fixed-size element (anchors on one point) on a canvas at scale 1.
  RectTransform* MakeBox(Vec2 size, Vec2 pivot) {
    engine::GameObject* canvas = runtime.activeScene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* box = runtime.activeScene().CreateObject("Box", &canvas->transform());
    auto* rt = box->AddComponent<RectTransform>();
    rt->pivot = pivot;
    // Puts the pivot at (10, 20) from the anchor: a 100 x 50 box with pivot (0.5, 0.5) runs from
    // (-40, -5) to (60, 45).
    rt->offsetMin = {10 - size.x * pivot.x, 20 - size.y * pivot.y};
    rt->offsetMax = rt->offsetMin + size;
    return rt;
  }

  engine::Runtime runtime;
};

TEST_F(ReactTransformTest, SetSizeSplitsTheChangeInTheRatioOfThePivot) {
  struct Case {
    Vec2 pivot;
    Vec2 newSize;
    Vec2 moveMin;  // change of offsetMin
    Vec2 moveMax;  // change of offsetMax
  };
  // Fourth row: from 100 x 50 to 60 x 90 the change is (-40, 40). With pivot (0.25, 0.5),
  // offsetMin moves by (10, -20) and offsetMax by (-30, 20).
  const Case cases[] = {
      {{0.5f, 0.5f}, {200, 50}, {-50, 0}, {50, 0}}, {{0, 0}, {200, 50}, {0, 0}, {100, 0}},
      {{1, 1}, {200, 50}, {-100, 0}, {0, 0}},       {{0.25f, 0.5f}, {60, 90}, {10, -20}, {-30, 20}},
      {{0.5f, 0.5f}, {100, 50}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = MakeBox({100, 50}, c.pivot);
    const Vec2 min = rt->offsetMin;
    const Vec2 max = rt->offsetMax;
    const Vec2 pivotBefore = rt->anchoredPosition();
    ReactTransformExtensions::SetSize(*rt, c.newSize);
    EXPECT_EQ(rt->offsetMin - min, c.moveMin) << c.pivot.x << "," << c.pivot.y;
    EXPECT_EQ(rt->offsetMax - max, c.moveMax) << c.pivot.x << "," << c.pivot.y;
    EXPECT_EQ(rt->size(), c.newSize);
    EXPECT_EQ(rt->anchoredPosition(), pivotBefore);
  }
}

TEST_F(ReactTransformTest, SetSizeWorksFromTheLaidOutSizeOfAStretchedElement) {
  // Stretched over a 400 x 300 parent with zero offsets: its size is the parent's, though its
  // offsets span nothing.
  RectTransform* parent = MakeBox({400, 300}, {0.5f, 0.5f});
  engine::GameObject* child =
      runtime.activeScene().CreateObject("Stretched", &parent->gameObject()->transform());
  auto* rt = child->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  ASSERT_EQ(rt->size(), (Vec2{400, 300}));

  // The width grows by 500 - 400 = 100, half to each side. Counting from the offsets' span of 0
  // would give -250 and 250 instead.
  ReactTransformExtensions::SetWidth(*rt, 500);
  EXPECT_EQ(rt->offsetMin, (Vec2{-50, 0}));
  EXPECT_EQ(rt->offsetMax, (Vec2{50, 0}));
  EXPECT_EQ(rt->size(), (Vec2{500, 300}));
}

TEST_F(ReactTransformTest, SetWidthAndSetHeightKeepTheOtherSideExactly) {
  // A scaled canvas (1.5 pixels per unit) and an odd size, where a size read back from screen
  // pixels is not a round number.
  engine::Screen::SetSize(1125, 2436);
  engine::GameObject* canvas = runtime.activeScene().CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleWithScreenSize;
  scaler->referenceResolution = {750, 1335};
  engine::GameObject* box = runtime.activeScene().CreateObject("Box", &canvas->transform());
  auto* rt = box->AddComponent<RectTransform>();
  rt->anchorMin = {0.1f, 0.3f};
  rt->anchorMax = {0.7f, 0.35f};
  rt->pivot = {0.3f, 0.8f};
  rt->offsetMin = {3.3f, -7.1f};
  rt->offsetMax = {-1.7f, 9.9f};

  const Vec2 min = rt->offsetMin;
  const Vec2 max = rt->offsetMax;
  ReactTransformExtensions::SetWidth(*rt, 123.4f);
  // Compared exactly: the untouched axis must not be rewritten through a computed size, which
  // could shift its offsets by a rounding error.
  EXPECT_EQ(rt->offsetMin.y, min.y);
  EXPECT_EQ(rt->offsetMax.y, max.y);
  EXPECT_NEAR(rt->size().x, 123.4f, 1e-3f);

  const Vec2 afterWidth[2] = {rt->offsetMin, rt->offsetMax};
  ReactTransformExtensions::SetHeight(*rt, 77.7f);
  EXPECT_EQ(rt->offsetMin.x, afterWidth[0].x);
  EXPECT_EQ(rt->offsetMax.x, afterWidth[1].x);
  EXPECT_NEAR(rt->size().y, 77.7f, 1e-3f);

  const Vec2 settled[2] = {rt->offsetMin, rt->offsetMax};
  // Setting the size it already has gives a change of zero, so the offsets must come out exactly
  // the same.
  ReactTransformExtensions::SetSize(*rt, rt->size());
  EXPECT_EQ(rt->offsetMin, settled[0]);
  EXPECT_EQ(rt->offsetMax, settled[1]);
}

}  // namespace
}  // namespace RuvoUtility
