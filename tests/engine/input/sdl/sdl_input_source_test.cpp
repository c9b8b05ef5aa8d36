/*
 * Builds SDL events by hand and checks what SdlInputSource makes of them in the engine's
 * InputState. Frame passes events to HandleEvent, which only takes them in; results show once
 * BeginFrame has opened the new frame and Sample has applied the events. The tests follow touches
 * and the mouse across consecutive frames, since phases and held-over events depend on earlier
 * ones.
 */
#include "engine/input/sdl/sdl_input_source.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"

namespace engine {
namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  // Differs from SDL_MOUSE_TOUCHID, so the finger counts as a real touch unless a test overwrites
  // the id.
  e.tfinger.touchId = 3;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

class SdlInputSourceTest : public ::testing::Test {
 protected:
  // Input's state is static and outlives the fixture, so it is cleared on both sides of a test.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // One frame: the events arrive, then the frame samples them.
  const InputState& Frame(const std::vector<SDL_Event>& events = {}) {
    for (const SDL_Event& e : events) {
      source.HandleEvent(e);
    }
    // The reference returned below is to this shared state, not a copy: check one frame's results
    // before calling Frame again.
    InputState& state = Input::MutableState();
    state.BeginFrame();
    source.Sample(state, ++frame);
    return state;
  }

  // A window of 375 x 667 points drawn at 750 x 1334 pixels.
  SdlInputSource source{375, 667, 750, 1334};
  int64_t frame = 0;
};

TEST_F(SdlInputSourceTest, FingerIdsBecomeIndicesInOrderOfArrival) {
  // The first id does not fit in 32 bits, yet it must come out as the small index 0.
  const SDL_FingerID first = 0x7123456789abcdefLL, second = 42;
  const InputState& s1 = Frame(
      {Finger(SDL_FINGERDOWN, first, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, second, 0.1f, 1.0f)});
  ASSERT_EQ(s1.touchCount, 2);
  EXPECT_EQ(s1.touches[0].fingerId, 0);
  EXPECT_EQ(s1.touches[1].fingerId, 1);
  EXPECT_EQ(s1.touches[0].phase, TouchPhase::Began);
  // y is flipped to count from the bottom, in pixels.
  EXPECT_EQ(s1.touches[0].position, (Vec3{375, 1000.5f, 0}));
  EXPECT_EQ(s1.touches[1].position, (Vec3{75, 0, 0}));

  const InputState& s2 = Frame({Finger(SDL_FINGERMOTION, second, 0.2f, 1.0f)});
  ASSERT_EQ(s2.touchCount, 2);
  EXPECT_EQ(s2.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(s2.touches[1].phase, TouchPhase::Moved);

  const InputState& s3 = Frame({Finger(SDL_FINGERUP, first, 0.5f, 0.25f)});
  EXPECT_EQ(s3.touches[0].phase, TouchPhase::Ended);

  // The ended touch is gone, so the second finger moves to slot 0 but keeps fingerId 1. The new
  // finger takes the freed index 0 and is listed last: slot and fingerId are independent.
  const InputState& s4 = Frame({Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f)});
  ASSERT_EQ(s4.touchCount, 2);
  EXPECT_EQ(s4.touches[0].fingerId, 1);
  EXPECT_EQ(s4.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(s4.touches[1].fingerId, 0);
  EXPECT_EQ(s4.touches[1].phase, TouchPhase::Began);
}

TEST_F(SdlInputSourceTest, MouseEventsMadeFromTouchesAreIgnored) {
  EXPECT_FALSE(source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(source.HandleEvent(MouseMotion(20, 20, SDL_TOUCH_MOUSEID)));
  SDL_Event touchFromMouse = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  touchFromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
  EXPECT_FALSE(source.HandleEvent(touchFromMouse));
  const InputState& s = Frame();
  EXPECT_FALSE(s.mouseHeld[0]);
  EXPECT_FALSE(s.mouseDown[0]);
  // Had the press at (10, 10) been used, this would be (20, 1312, 0).
  EXPECT_EQ(s.mousePosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(s.touchCount, 0);
}

TEST_F(SdlInputSourceTest, MousePositionsAreScaledToPixelsFromTheBottom) {
  // The press carries its own position, which replaces that of the motion: x = 100 * 2, y = (666 -
  // 666) * 2 = 0.
  const InputState& s = Frame({MouseMotion(0, 0), MouseButton(SDL_MOUSEBUTTONDOWN, 100, 666)});
  EXPECT_TRUE(s.mouseDown[0]);
  EXPECT_TRUE(s.mouseHeld[0]);
  EXPECT_EQ(s.mousePosition, (Vec3{200, 0, 0}));
  // The top row gives (666 - 0) * 2 = 1332, not 1334, because mouse rows run from 0 to 666.
  EXPECT_EQ(Frame({MouseMotion(0, 0)}).mousePosition, (Vec3{0, 1332, 0}));
}

TEST_F(SdlInputSourceTest, ReleaseInThePressFrameIsHeldOverToTheNextFrame) {
  const InputState& s1 =
      Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), MouseButton(SDL_MOUSEBUTTONUP, 10, 10),
             Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
  EXPECT_TRUE(s1.mouseDown[0]);
  EXPECT_FALSE(s1.mouseUp[0]);
  // The finger came after the held-over release, so it waits too: event order is kept.
  EXPECT_EQ(s1.touchCount, 0);
  // This lift arrives while its own touch-down is still waiting. The frame applies the mouse
  // release and the touch-down, and the lift waits one frame more.
  const InputState& s2 = Frame({Finger(SDL_FINGERUP, 8, 0.5f, 0.5f)});
  EXPECT_TRUE(s2.mouseUp[0]);
  EXPECT_FALSE(s2.mouseHeld[0]);
  ASSERT_EQ(s2.touchCount, 1);
  EXPECT_EQ(s2.touches[0].phase, TouchPhase::Began);
  const InputState& s3 = Frame();
  ASSERT_EQ(s3.touchCount, 1);
  EXPECT_EQ(s3.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(Frame().touchCount, 0);
}

TEST_F(SdlInputSourceTest, FocusLossCancelsTouchesAndReleasesTheMouse) {
  // Press and touch get a frame of their own, so both are already active when focus goes.
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  const InputState& s = Frame({focus});
  ASSERT_EQ(s.touchCount, 1);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(s.mouseUp[0]);
  EXPECT_FALSE(s.mouseHeld[0]);
  // Canceled, like Ended, lasts a single frame.
  EXPECT_EQ(Frame().touchCount, 0);
}

}  // namespace
}  // namespace engine
