#include "framework/input/multi_platform_touch_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/input/touch_fixture.h"

namespace input_test {
namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec3;
using RuvoUtility::MultiPlatformTouchUtils;
using RuvoUtility::TouchInfo;
using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr Vec3 kZero{0, 0, 0};

class SourceTest : public InputTest {
 protected:
  // Without an EventSystem every examined Began logs the failed UI query; kept off stderr.
  ErrorLog uiQueryErrors;
};

TEST_F(SourceTest, WithoutATouchEveryQueryIsNoneAtTheOrigin) {
  for (bool mouseMode : {false, true}) {
    Input::ForceMouseMode(mouseMode);
    // The mouse position is somewhere; with no button down it is not a touch.
    Input::MutableState().mousePosition = {120, 340, 0};
    EXPECT_EQ(MultiPlatformTouchUtils::touchCount(), 0) << "mouse mode " << mouseMode;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouch(0), TouchInfo::None) << "mouse mode " << mouseMode;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), TouchInfo::None)
        << "mouse mode " << mouseMode;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(0), kZero) << "mouse mode " << mouseMode;
  }
}

TEST_F(SourceTest, TouchModeReturnsThePlatformPhaseOfEachExistingTouchOnly) {
  const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                               TouchPhase::Ended, TouchPhase::Canceled};
  for (TouchPhase phase : phases) {
    SetTouches({{phase, 12.5f, 40}});
    const TouchInfo expected = static_cast<TouchInfo>(static_cast<int>(phase));
    EXPECT_EQ(MultiPlatformTouchUtils::touchCount(), 1);
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouch(0), expected);
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), expected);
    // Indices past the count, and negative ones, are no touch rather than an error.
    for (int i : {1, 2, -1}) {
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouch(i), TouchInfo::None) << i;
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(i), TouchInfo::None) << i;
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(i), kZero) << i;
    }
  }
}

TEST_F(SourceTest, PositionsAreScreenPixelsWithZeroDepthInBothModes) {
  SetTouches({Still(10, 20), Moved(300.5f, 600.25f)});
  // A platform that fills in a depth must not leak it into the touch positions.
  Input::MutableState().touches[1].position.z = 7;
  EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(1), (Vec3{300.5f, 600.25f, 0}));
  EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(0), (Vec3{10, 20, 0}));

  Input::ForceMouseMode(true);
  SetMouse(Mouse::Hold, 55, 66);
  Input::MutableState().mousePosition.z = -3;
  EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(0), (Vec3{55, 66, 0}));
}

TEST_F(SourceTest, MouseModePlaysOneFingerThatNeverStandsStill) {
  Input::ForceMouseMode(true);
  struct Frame {
    Mouse mouse;
    float x, y;
    int count;
    TouchInfo phase;
  };
  const Frame frames[] = {
      {Mouse::Press, 100, 200, 1, TouchInfo::Began},
      {Mouse::Hold, 100, 200, 1, TouchInfo::Moved},  // held without moving: still Moved
      {Mouse::Hold, 140, 230, 1, TouchInfo::Moved},
      {Mouse::Release, 150, 240, 1, TouchInfo::Ended},
      {Mouse::Up, 150, 240, 0, TouchInfo::None},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    const Frame& frame = frames[f];
    SetMouse(frame.mouse, frame.x, frame.y);
    EXPECT_EQ(MultiPlatformTouchUtils::touchCount(), frame.count) << "frame " << f;
    // The index is ignored: every index is the mouse.
    for (int i : {0, 5}) {
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouch(i), frame.phase) << "frame " << f << " i " << i;
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(i), frame.phase)
          << "frame " << f << " i " << i;
      const Vec3 expected = frame.phase == TouchInfo::None ? kZero : Vec3{frame.x, frame.y, 0};
      EXPECT_EQ(MultiPlatformTouchUtils::GetTouchPosition(i), expected)
          << "frame " << f << " i " << i;
    }
  }
}

TEST_F(CoveringTest, AMousePressOnTheUiIsHiddenUntilTheNextPress) {
  Input::ForceMouseMode(true);
  struct Frame {
    Mouse mouse;
    engine::Vec2 at;
    TouchInfo withGui;
    TouchInfo raw;
  };
  const Frame frames[] = {
      {Mouse::Press, kOnUi, TouchInfo::None, TouchInfo::Began},
      // Leaving the button while held changes nothing: only the press is checked.
      {Mouse::Hold, kOffUi, TouchInfo::None, TouchInfo::Moved},
      {Mouse::Hold, kOffUi, TouchInfo::None, TouchInfo::Moved},
      {Mouse::Release, kOffUi, TouchInfo::None, TouchInfo::Ended},
      {Mouse::Up, kOffUi, TouchInfo::None, TouchInfo::None},
      // A press off the UI checks again and clears the flag.
      {Mouse::Press, kOffUi, TouchInfo::Began, TouchInfo::Began},
      {Mouse::Hold, kOnUi, TouchInfo::Moved, TouchInfo::Moved},
      {Mouse::Release, kOnUi, TouchInfo::Ended, TouchInfo::Ended},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    const Frame& frame = frames[f];
    SetMouse(frame.mouse, frame.at.x, frame.at.y);
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), frame.withGui) << "frame " << f;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouch(0), frame.raw) << "frame " << f;
    // A hidden touch still counts and still has its position.
    EXPECT_EQ(MultiPlatformTouchUtils::touchCount(), frame.mouse == Mouse::Up ? 0 : 1);
  }
}

TEST_F(CoveringTest, OneTouchBeganOverTheUiHidesEveryTouchUntilANewBeganIsExamined) {
  // Each frame asks about touch 0 and then touch 1, as the gesture system does.
  struct Frame {
    std::vector<Finger> fingers;
    TouchInfo first, second;
  };
  const float offX = kOffUi.x, offY = kOffUi.y, onX = kOnUi.x, onY = kOnUi.y;
  const Frame frames[] = {
      {{Began(offX, offY)}, TouchInfo::Began, TouchInfo::None},
      {{Still(offX, offY), Began(onX, onY)}, TouchInfo::Stationary, TouchInfo::None},
      // The second finger's check hides the first finger too, for all its later phases.
      {{Moved(offX + 20, offY), Still(onX, onY)}, TouchInfo::None, TouchInfo::None},
      {{Moved(offX + 40, offY), Ended(onX, onY)}, TouchInfo::None, TouchInfo::None},
      {{Still(offX + 40, offY)}, TouchInfo::None, TouchInfo::None},
      // A new finger off the UI is examined: the flag clears for both.
      {{Still(offX + 40, offY), Began(offX, offY - 200)}, TouchInfo::None, TouchInfo::Began},
      {{Ended(offX + 40, offY), Moved(offX, offY - 180)}, TouchInfo::Ended, TouchInfo::Moved},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    const Frame& frame = frames[f];
    SetTouches(frame.fingers);
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), frame.first) << "frame " << f;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(1), frame.second) << "frame " << f;
  }
}

TEST_F(CoveringTest, AFailedUiQueryLogsTwoErrorsAndCountsTheTouchAsNotCovered) {
  struct Case {
    const char* name;
    bool mouseMode;
    const char* pointer;  // the id the query was asked about, as the first line names it
  };
  const Case cases[] = {{"mouse", true, "(-1)"}, {"touch", false, "(0)"}};
  for (const Case& c : cases) {
    Input::ForceMouseMode(c.mouseMode);
    // First a press on the button sets the covering flag while the query still works.
    eventSystem->SetActive(true);
    SetMouse(Mouse::Press, kOnUi.x, kOnUi.y);
    SetTouches({Began(kOnUi.x, kOnUi.y)});
    ASSERT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), TouchInfo::None) << c.name;

    // Without an EventSystem the next press over the same button is reported, not hidden.
    eventSystem->SetActive(false);
    ErrorLog log;
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), TouchInfo::Began) << c.name;
    ASSERT_EQ(log.lines.size(), 2u) << c.name;
    EXPECT_THAT(log.lines[0], HasSubstr(std::string("IsPointerOverGameObject") + c.pointer))
        << c.name;
    EXPECT_THAT(log.lines[0], EndsWith("ERROR!!!")) << c.name;
    EXPECT_EQ(log.lines[1], "カバーオブジェクトを検知しない扱いでエラーハンドルします。") << c.name;

    // Later phases are not checked again, so they log nothing and stay visible.
    SetMouse(Mouse::Hold, kOnUi.x, kOnUi.y);
    SetTouches({Moved(kOnUi.x, kOnUi.y + 5)});
    EXPECT_EQ(MultiPlatformTouchUtils::GetTouchWithGUI(0), TouchInfo::Moved) << c.name;
    EXPECT_EQ(log.lines.size(), 2u) << c.name;
  }
}

}  // namespace
}  // namespace input_test
