/*
 * Checks how anchors, offsets, pivots and the canvas scale turn into rectangles. Elements are
 * built with given anchors and offsets under a canvas, then their pixel rectangle or their size in
 * canvas units is compared with worked values. An edge lies at the parent's lower or left edge
 * plus anchor times parent size plus offset, with y growing upwards; a CanvasScaler sets how many
 * pixels a canvas unit takes. Screen and Display are global, and rectangles read after a size
 * change follow the new size.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::Describe;
using test::SameRect;

class LayoutTest : public test::UiTest {};

TEST_F(LayoutTest, AnchorsAndOffsetsGivePixelRects) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    Rect2D expected;
  };
  // Screen 750 x 1335 at scale 1.
  const Case cases[] = {
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {325, 642.5f, 100, 50}},
      {"stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 750, 1335}},
      {"stretched with margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {10, 20, 710, 1275}},
      {"top-right corner", {1, 1}, {1, 1}, {-110, -60}, {-10, -10}, {640, 1275, 100, 50}},
      {"bottom strip", {0, 0}, {1, 0}, {0, 0}, {0, 200}, {0, 0, 750, 200}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {375, 0, 375, 1335}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    GameObject* go =
        MakeElement(canvas, c.name, c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax);
    // For "stretched with margins" the left edge is 10 and the right 750 - 30 = 720, so the width
    // is 710; the height is 1335 - 40 - 20 = 1275.
    Rect2D got = go->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(SameRect(got, c.expected)) << c.name << ": " << Describe(got);
  }
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectAndObjectsWithoutOneTakeTheParents) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeElement(canvas, "Panel", {0, 0}, {1, 0}, {20, 100}, {-20, 500});
  // A plain grouping object passes the panel's rectangle on.
  GameObject* group = scene().CreateObject("Group", &panel->transform());
  GameObject* bar = MakeElement(group, "Bar", {0, 1}, {1, 1}, {10, -60}, {-10, -10});
  // The panel spans x 20 to 730 and y 100 to 500. The bar hangs from its top edge: x 20 + 10 = 30
  // to 730 - 10 = 720, y 500 - 60 = 440 to 500 - 10 = 490.
  EXPECT_TRUE(SameRect(bar->GetComponent<RectTransform>()->ScreenRect(), {30, 440, 690, 50}))
      << Describe(bar->GetComponent<RectTransform>()->ScreenRect());
  EXPECT_TRUE(SameRect(ScreenRectOf(*group), {20, 100, 710, 400}));
}

TEST_F(LayoutTest, SizeDeltaAndPositionMoveTheOffsetsAboutThePivot) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeElement(canvas, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25});
  auto* rt = box->GetComponent<RectTransform>();
  EXPECT_EQ(rt->sizeDelta(), (Vec2{100, 50}));
  EXPECT_EQ(rt->size(), (Vec2{100, 50}));
  // rect() is measured from the pivot, here the centre, so it starts at minus half the size.
  EXPECT_TRUE(SameRect(rt->rect(), {-50, -25, 100, 50}));

  // The extra 100 units are split by the pivot: at 0.5, 50 go to each side.
  rt->SetSizeDelta({200, 50});
  EXPECT_EQ(rt->offsetMin, (Vec2{-100, -25}));
  EXPECT_EQ(rt->offsetMax, (Vec2{100, 25}));

  rt->pivot = {0, 0};
  EXPECT_TRUE(SameRect(rt->rect(), {0, 0, 200, 50}));
  // With the pivot in the lower-left corner only offsetMax moves: -100 + 300 = 200 and -25 + 80 =
  // 55.
  rt->SetSizeDelta({300, 80});
  EXPECT_EQ(rt->offsetMin, (Vec2{-100, -25}));
  EXPECT_EQ(rt->offsetMax, (Vec2{200, 55}));

  // The pivot's place relative to the anchor. Moving it to (0, 10) shifts both offsets by (100,
  // 35), so the size stays.
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{-100, -25}));
  rt->SetAnchoredPosition({0, 10});
  EXPECT_EQ(rt->offsetMin, (Vec2{0, 10}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{300, 80}));

  // Stretched: the size follows the parent, sizeDelta is only what the offsets add.
  GameObject* full = MakeElement(canvas, "Full", {0, 0}, {1, 1}, {5, 5}, {-5, -5});
  EXPECT_EQ(full->GetComponent<RectTransform>()->sizeDelta(), (Vec2{-10, -10}));
  EXPECT_EQ(full->GetComponent<RectTransform>()->size(), (Vec2{740, 1325}));
}

TEST_F(LayoutTest, ReferenceResolutionMatchedByWidthScalesTheCanvasOnOtherScreens) {
  struct Case {
    int width, height;
    float scale;
  };
  const Case cases[] = {{750, 1335, 1}, {1125, 2436, 1.5f}, {375, 667, 0.5f}, {1080, 1920, 1.44f}};
  GameObject* canvas = MakeCanvas("Canvas");
  AddPhoneScaler(canvas);
  GameObject* full = MakeElement(canvas, "Full", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // 100 x 100 canvas units, 20 units below the top edge, centred.
  GameObject* badge = MakeElement(canvas, "Badge", {0.5f, 1}, {0.5f, 1}, {-50, -120}, {50, -20});
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    // Matched by width, so the scale is width / 750: 1080 / 750 = 1.44, whatever the height.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale) << c.width;
    EXPECT_TRUE(SameRect(full->GetComponent<RectTransform>()->ScreenRect(), {0, 0, w, h}));
    Rect2D badgeRect = badge->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(SameRect(badgeRect,
                         {w / 2 - 50 * c.scale, h - 120 * c.scale, 100 * c.scale, 100 * c.scale}))
        << c.width << " x " << c.height << ": " << Describe(badgeRect);
    // In canvas units the width is always the reference width; the height follows the screen's
    // proportions.
    Vec2 units = full->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(units.x, 750, 1e-3f);
    EXPECT_NEAR(units.y, h / c.scale, 1e-2f);
    Vec2 badgeUnits = badge->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(badgeUnits.x, 100, 1e-3f);
    EXPECT_NEAR(badgeUnits.y, 100, 1e-3f);
  }
}

TEST_F(LayoutTest, MatchModesBlendWidthAndHeight) {
  CanvasScaler scaler;
  scaler.uiScaleMode = CanvasScaler::ScaleWithScreenSize;
  scaler.referenceResolution = {750, 1334};
  // A screen twice as wide and half as high as the reference.
  scaler.matchWidthOrHeight = 1;
  // The width ratio is 1500 / 750 = 2 and the height ratio 667 / 1334 = 0.5; a match of 1 takes
  // the height's.
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 667), 0.5f);
  scaler.matchWidthOrHeight = 0.5f;
  // The blend is geometric: the square root of 2 x 0.5 is 1, where a plain average would give
  // 1.25.
  EXPECT_NEAR(scaler.ScaleFactorFor(1500, 667), 1.0f, 1e-5f);
  scaler.screenMatchMode = CanvasScaler::Expand;
  // Expand takes the smaller of the two ratios, Shrink the larger.
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 667), 0.5f);
  scaler.screenMatchMode = CanvasScaler::Shrink;
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 667), 2.0f);
  // The short sides meet whichever way either is turned.
  scaler.screenMatchMode = CanvasScaler::MatchShortSide;
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 667), 667.0f / 750);
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 3000), 2.0f);
  scaler.referenceResolution = {1334, 750};
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1500, 3000), 2.0f);
  scaler.referenceResolution = {0, 1334};
  // A reference without width cannot be divided by; the scale falls back to 1.
  EXPECT_EQ(scaler.ScaleFactorFor(1500, 667), 1);
}

TEST_F(LayoutTest, SafeAreaAgainstTheDisplayGivesAnchors) {
  // The display and the safe area are reported by the host; anchors made from them cover the
  // safe part of the screen.
  Screen::SetSize(1125, 2436);
  Display::SetSystemSize(1125, 2436);
  Screen::SetSafeArea({0, 102, 1125, 2202});
  Rect2D safe = Screen::safeArea();
  const float w = static_cast<float>(Display::systemWidth());
  const float h = static_cast<float>(Display::systemHeight());
  GameObject* canvas = MakeCanvas("Canvas");
  // Anchors are fractions of the display: 102 / 2436 below and 2304 / 2436 above. With zero
  // offsets they map back to the safe rectangle.
  GameObject* area =
      MakeElement(canvas, "Safe", {safe.x / w, safe.y / h},
                  {(safe.x + safe.width) / w, (safe.y + safe.height) / h}, {0, 0}, {0, 0});
  EXPECT_TRUE(SameRect(area->GetComponent<RectTransform>()->ScreenRect(), {0, 102, 1125, 2202}));
  Display::Reset();
  EXPECT_EQ(Display::systemWidth(), 1125);  // follows the screen until set
}

}  // namespace
}  // namespace engine
