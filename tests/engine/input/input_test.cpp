/*
 * Checks the touch bookkeeping and the global input state that game code reads. The tracker tests
 * start a frame with BeginFrame, feed Down, Move, Up or CancelAll, and then read the phases. A
 * finished touch stays readable until the next BeginFrame drops it. The Input tests share static
 * state, so each resets it before and after use.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/input/touch_tracker.h"

namespace engine {
namespace {

std::vector<int> FingerIds(const TouchTracker& tracker) {
  std::vector<int> ids;
  for (int i = 0; i < tracker.count(); ++i) {
    ids.push_back(tracker.touch(i).fingerId);
  }
  return ids;
}

TEST(TouchTrackerTest, IndicesFollowArrivalAndFingerIdsStayWithTheirFinger) {
  TouchTracker tracker;
  tracker.BeginFrame();
  tracker.Down(9000000000LL, {1, 1, 0});
  tracker.Down(-5, {2, 2, 0});
  EXPECT_EQ(FingerIds(tracker), (std::vector<int>{0, 1}));

  tracker.BeginFrame();
  tracker.Up(9000000000LL, {1, 1, 0});
  EXPECT_EQ(tracker.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(tracker.touch(1).phase, TouchPhase::Stationary);

  // The lifted finger leaves; the other moves up an index and keeps its id; a new finger takes
  // the lowest free id.
  tracker.BeginFrame();
  // BeginFrame has dropped index 0, which held id 0. The remaining finger now sits at index 0 with
  // id 1 and the new one takes id 0, hence {1, 0}.
  tracker.Down(77, {3, 3, 0});
  ASSERT_EQ(tracker.count(), 2);
  EXPECT_EQ(FingerIds(tracker), (std::vector<int>{1, 0}));
  EXPECT_EQ(tracker.touch(1).phase, TouchPhase::Began);
}

TEST(TouchTrackerTest, MovingToTheSamePlaceStaysStationaryAndCancelEndsEveryFinger) {
  TouchTracker tracker;
  tracker.BeginFrame();
  tracker.Down(1, {5, 5, 0});
  tracker.Move(1, {6, 5, 0});
  EXPECT_EQ(tracker.touch(0).phase, TouchPhase::Began);
  tracker.BeginFrame();
  // The position equals the one from the last Move, not the one from Down, so this is no movement.
  tracker.Move(1, {6, 5, 0});
  EXPECT_EQ(tracker.touch(0).phase, TouchPhase::Stationary);
  tracker.Move(2, {0, 0, 0});  // not down: ignored
  EXPECT_EQ(tracker.count(), 1);
  tracker.CancelAll();
  EXPECT_EQ(tracker.touch(0).phase, TouchPhase::Canceled);
  tracker.BeginFrame();
  EXPECT_EQ(tracker.count(), 0);
}

TEST(TouchTrackerTest, FingersBeyondTheLimitAreIgnored) {
  TouchTracker tracker;
  tracker.BeginFrame();
  for (int i = 0; i < kMaxTouches + 2; ++i) {
    tracker.Down(100 + i, {0, 0, 0});
  }
  EXPECT_EQ(tracker.count(), kMaxTouches);
  // This is the first finger past the limit. Lifting it must not end the last tracked one, 100 +
  // kMaxTouches - 1.
  tracker.Up(100 + kMaxTouches, {0, 0, 0});  // never tracked
  EXPECT_EQ(tracker.touch(kMaxTouches - 1).phase, TouchPhase::Began);
}

TEST(InputTest, GetTouchOutsideTheTouchCountThrowsAndBadButtonsAreFalse) {
  Input::Reset();
  Input::MutableState().touchCount = 1;
  EXPECT_NO_THROW(Input::GetTouch(0));
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
  // With the whole array true, a false answer for 3 or -1 can come only from the range check.
  Input::MutableState().mouseHeld.fill(true);
  EXPECT_TRUE(Input::GetMouseButton(2));
  EXPECT_FALSE(Input::GetMouseButton(3));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  Input::Reset();
}

TEST(InputTest, MouseModeFollowsTheTouchScreenUnlessForced) {
  Input::Reset();
  EXPECT_TRUE(Input::mouseMode());
  Input::SetTouchScreenPresent(true);
  EXPECT_FALSE(Input::mouseMode());
  Input::ForceMouseMode(true);
  EXPECT_TRUE(Input::mouseMode());
  // An empty value drops the override, so the touch screen set above decides again.
  Input::ForceMouseMode(std::nullopt);
  EXPECT_FALSE(Input::mouseMode());
  Input::Reset();
}

}  // namespace
}  // namespace engine
