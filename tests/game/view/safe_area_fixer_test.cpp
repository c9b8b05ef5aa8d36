/*
 * Checks how SafeAreaFixer turns the screen's safe area into anchors, given as shares of the
 * screen size, both by itself on iOS and when its two steps are called by hand. The platform check
 * is a replaceable static function, which PretendIos swaps for one that answers true. The fixer
 * acts as soon as it is added to an object, so the screen, the safe area and the platform must be
 * set before MakePanel.
 */
#include "game/view/safe_area_fixer.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/view/view_fixture.h"

namespace {

using CommonVestraHC::UI::SafeAreaFixer;
using engine::Vec2;

class SafeAreaFixerTest : public view_test::ViewTest {
 protected:
  // runsOnIos is static and shared by the tests of this process, so the real check is put back
  // after each one.
  ~SafeAreaFixerTest() override { SafeAreaFixer::runsOnIos = &SafeAreaFixer::BuildRunsOnIos; }

  static void PretendIos() {
    SafeAreaFixer::runsOnIos = [] { return true; };
  }

  // A panel with some offsets, then the fixer added to it (which is its creation).
  engine::RectTransform* MakePanel() {
    engine::GameObject* panel = scene().CreateObject("Panel");
    auto* rt = panel->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0.2f, 0.3f};
    rt->anchorMax = {0.6f, 0.7f};
    rt->offsetMin = {4, 5};
    rt->offsetMax = {-6, -7};
    fixer = panel->AddComponent<SafeAreaFixer>();
    return rt;
  }

  SafeAreaFixer* fixer = nullptr;
};

TEST_F(SafeAreaFixerTest, OnIosTheElementIsAnchoredToTheSafeAreaAtCreation) {
  engine::Display::SetSystemSize(1125, 2436);
  engine::Screen::SetSize(1125, 2436);
  engine::Screen::SetSafeArea({0, 102, 1125, 2202});
  PretendIos();
  engine::RectTransform* rt = MakePanel();

  EXPECT_EQ(fixer->targetRectTran, rt);
  EXPECT_EQ(fixer->screenSize.x, 1125);
  EXPECT_EQ(fixer->screenSize.y, 2436);
  EXPECT_EQ(rt->anchorMin, (Vec2{0, 102.0f / 2436.0f}));
  // The top anchor is the lower edge plus the height, 102 + 2202 = 2304, over the screen height of
  // 2436. The offsets keep their authored values.
  EXPECT_EQ(rt->anchorMax, (Vec2{1, 2304.0f / 2436.0f}));
  EXPECT_EQ(rt->offsetMin, (Vec2{4, 5}));
  EXPECT_EQ(rt->offsetMax, (Vec2{-6, -7}));
}

TEST_F(SafeAreaFixerTest, ElsewhereTheElementIsLeftAsAuthored) {
  engine::Display::SetSystemSize(1125, 2436);
  engine::Screen::SetSize(1125, 2436);
  engine::Screen::SetSafeArea({0, 102, 1125, 2202});
  // Makes sure the build running the test does not count as iOS itself; otherwise the rest would
  // prove nothing.
  ASSERT_FALSE(SafeAreaFixer::BuildRunsOnIos());
  engine::RectTransform* rt = MakePanel();

  EXPECT_EQ(fixer->targetRectTran, nullptr);
  EXPECT_EQ(rt->anchorMin, (Vec2{0.2f, 0.3f}));
  EXPECT_EQ(rt->anchorMax, (Vec2{0.6f, 0.7f}));
  EXPECT_EQ(rt->offsetMin, (Vec2{4, 5}));
}

TEST_F(SafeAreaFixerTest, ASafeAreaOnAScreenSmallerThanTheDisplayGivesTheSameShares) {
  // Rendering at two thirds of the native resolution: the safe area comes in screen pixels.
  engine::Display::SetSystemSize(1125, 2436);
  engine::Screen::SetSize(750, 1624);
  engine::Screen::SetSafeArea({0, 68, 750, 1468});
  PretendIos();
  engine::RectTransform* rt = MakePanel();
  EXPECT_FLOAT_EQ(rt->anchorMin.y, 68.0f / 1624.0f);
  // The top edge is 68 + 1468 = 1536. Dividing by the screen height 1624, not the display's 2436,
  // gives about 0.946, the same share as 2304 / 2436 at full size.
  EXPECT_FLOAT_EQ(rt->anchorMax.y, 1536.0f / 1624.0f);
  EXPECT_FLOAT_EQ(rt->anchorMin.x, 0);
  EXPECT_FLOAT_EQ(rt->anchorMax.x, 1);
}

// iOS is not pretended here, so adding the fixer changes nothing and the two steps are called by
// hand. ReferenceSafeAreaRect takes in the current area; FixToSafeArea applies the one last taken
// in.
TEST_F(SafeAreaFixerTest, FixingFollowsTheReferencedRectUntilReferencedAgain) {
  engine::Screen::SetSize(1000, 2000);
  engine::RectTransform* rt = MakePanel();
  fixer->ReferenceSafeAreaRect();  // the whole screen by default
  fixer->FixToSafeArea();
  EXPECT_EQ(rt->anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax, (Vec2{1, 1}));

  engine::Screen::SetSafeArea({50, 100, 900, 1700});
  fixer->FixToSafeArea();
  // The new safe area has not been referenced yet, so the anchors still cover the whole screen.
  EXPECT_EQ(rt->anchorMax, (Vec2{1, 1}));
  fixer->ReferenceSafeAreaRect();
  fixer->FixToSafeArea();
  EXPECT_EQ(rt->anchorMin, (Vec2{0.05f, 0.05f}));
  // The far corner is (50 + 900) / 1000 = 0.95 across and (100 + 1700) / 2000 = 0.9 up.
  EXPECT_EQ(rt->anchorMax, (Vec2{0.95f, 0.9f}));
}

TEST_F(SafeAreaFixerTest, AnObjectWithoutARectTransformIsReportedAndLeftAlone) {
  // Created before the component is added, because the error is reported during that call.
  view_test::ErrorLog errors;
  PretendIos();
  engine::GameObject* canvas = scene().CreateObject("Screens");
  engine::GameObject* bare = scene().CreateObject("NoRect", &canvas->transform());
  EXPECT_NO_THROW(bare->AddComponent<SafeAreaFixer>());
  ASSERT_EQ(errors.lines.size(), 1u);
  // The message has to give the object's path, parent first, so that the object can be found in
  // the scene.
  EXPECT_NE(errors.lines[0].find("\"Screens/NoRect\""), std::string::npos) << errors.lines[0];
  EXPECT_NE(errors.lines[0].find("RectTransform"), std::string::npos) << errors.lines[0];
}

}  // namespace
