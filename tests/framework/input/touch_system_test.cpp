#include "framework/input/touch_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "framework/events/game_event.h"
#include "tests/framework/input/touch_fixture.h"

namespace input_test {
namespace {

using engine::Input;
using engine::Vec3;
using RuvoUtility::GameEvent;
using RuvoUtility::Singleton;
using RuvoUtility::TouchSystem;

constexpr float kFrame = 1.0f / 60;

GameEvent& Events() {
  return *Singleton::instance->gameEvent;
}

// The gesture channels raised since the last Clear, in call order, with their positions.
class GestureLog {
 public:
  GestureLog() {
    GameEvent& e = Events();
    e.onOneTouchBegin.AddListener(this, &GestureLog::OnBegin);
    e.onOneTouchMove.AddListener(this, &GestureLog::OnMove);
    e.onOneTouchStayed.AddListener(this, &GestureLog::OnStay);
    e.onOneTouchEnded.AddListener(this, &GestureLog::OnEnd);
    e.onOneTouchCanceled.AddListener(this, &GestureLog::OnCancel);
    e.onDoubleTouch.AddListener(this, &GestureLog::OnDouble);
    e.onLongTouchBegin.AddListener(this, &GestureLog::OnLong);
  }
  void Clear() {
    names.clear();
    positions.clear();
  }
  std::vector<std::string> names;
  std::vector<Vec3> positions;

 private:
  void OnBegin(Vec3 p) { Add("begin", p); }
  void OnMove(Vec3 p) { Add("move", p); }
  void OnStay(Vec3 p) { Add("stay", p); }
  void OnEnd(Vec3 p) { Add("end", p); }
  void OnCancel(Vec3 p) { Add("cancel", p); }
  void OnDouble(Vec3 p) { Add("double", p); }
  void OnLong(Vec3 p) { Add("long", p); }
  void Add(const char* name, Vec3 p) {
    names.emplace_back(name);
    positions.push_back(p);
  }
};

using Raised = std::vector<std::string>;

// `frames` frames with the same touches, each expected to raise `raised`. Every frame the
// touches shift `dx` pixels to the right of the previous frame (first frame as written).
struct Step {
  int frames;
  std::vector<Finger> fingers;
  Raised raised;
  float dx = 0;
};

template <class Base>
class Gestures : public Base {
 protected:
  // One frame of touch-mode input through the system; returns what it raised.
  const Raised& Frame(const std::vector<Finger>& fingers) {
    SetTouches(fingers);
    log.Clear();
    system.OnUpdate(kFrame);
    return log.names;
  }

  void Play(const std::vector<Step>& steps, const std::string& name) {
    for (size_t s = 0; s < steps.size(); ++s) {
      const Step& step = steps[s];
      for (int k = 0; k < step.frames; ++k) {
        std::vector<Finger> fingers = step.fingers;
        for (Finger& f : fingers) {
          f.x += step.dx * static_cast<float>(k);
        }
        EXPECT_EQ(Frame(fingers), step.raised) << name << ": step " << s << ", frame " << k;
      }
    }
  }

  // Without an EventSystem every examined Began logs the failed UI query; kept off stderr.
  ErrorLog uiQueryErrors;
  TouchSystem system;
  GestureLog log;
};

using GestureTest = Gestures<InputTest>;
using CoveredGestureTest = Gestures<CoveringTest>;

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(GestureTest, TapsAndDoubleTaps) {
  const Step tap{1, {Began(100, 200)}, {"begin"}};
  const Step lift{1, {Ended(100, 200)}, {"end"}};
  const Step doubleTap{1, {Began(100, 200)}, {"begin", "double"}};
  auto idle = [](int frames) { return Step{frames, {}, {}}; };
  // Frames count from the first Began; the window closes once 0.3 s of frames have passed.
  const Case cases[] = {
      {"a quick tap", {tap, lift, idle(5)}},
      {"second Began 17 frames after the first", {tap, lift, idle(15), doubleTap, lift}},
      {"second Began 18 frames (0.3 s) after the first", {tap, lift, idle(16), tap, lift}},
      // A double tap closes the window, so the third tap opens a new one for the fourth.
      {"four quick taps", {tap, lift, doubleTap, lift, tap, lift, doubleTap, lift}},
      {"a late tap opens a new window", {tap, lift, idle(30), tap, lift, doubleTap, lift}},
      // Held past the window: the lift and a quick second tap make no double tap.
      {"a long press then a tap", {tap, {20, {Still(100, 200)}, {"stay"}}, lift, tap, lift}},
  };
  for (const Case& c : cases) {
    Play(c.steps, c.name);
    Play({idle(30)}, c.name);  // lets the window close before the next case
  }
}

TEST_F(GestureTest, LongTouchFiresOnceAfterStillTime) {
  // From the Began frame, 47 counted frames of 1/60 s are the first to exceed 0.78 s.
  const Step began{1, {Began(100, 100)}, {"begin"}};
  auto still = [](int frames, Raised raised = {"stay"}) {
    return Step{frames, {Still(100, 100)}, std::move(raised)};
  };
  const Case cases[] = {
      {"held still", {began, still(46), still(1, {"stay", "long"}), still(30)}},
      {"moving 2 px a frame",
       {began,
        {46, {Moved(102, 100)}, {"move"}, 2},
        {1, {Moved(194, 100)}, {"move", "long"}},
        {5, {Moved(196, 100)}, {"move"}, 2}}},
      // Exactly 3 px neither counts nor cancels: the still frames after them still fire.
      {"3 px a frame, then still",
       {began,
        {10, {Moved(103, 100)}, {"move"}, 3},
        {46, {Still(130, 100)}, {"stay"}},
        {1, {Still(130, 100)}, {"stay", "long"}}}},
      {"one frame over 3 px cancels for the touch",
       {began,
        still(20),
        {1, {Moved(103.5f, 100)}, {"move"}},
        {60, {Still(103.5f, 100)}, {"stay"}}}},
      {"a new touch counts from zero",
       {began,
        still(40),
        {1, {Ended(100, 100)}, {"end"}},
        {20, {}, {}},
        began,
        still(46),
        still(1, {"stay", "long"})}},
      {"a cancelled touch never ends and never fires",
       {began, still(30), {1, {Canceled(100, 100)}, {"cancel"}}, {30, {}, {}}}},
  };
  for (const Case& c : cases) {
    Play(c.steps, c.name);
    Play({{1, {Ended(100, 100)}, {"end"}}, {30, {}, {}}}, c.name);
  }
}

TEST_F(GestureTest, EveryGestureCarriesItsFramesTouchPosition) {
  Frame({Began(10, 20)});
  ASSERT_EQ(Frame({Moved(12, 21)}), (Raised{"move"}));
  EXPECT_EQ(log.positions[0], (Vec3{12, 21, 0}));
  EXPECT_EQ(system.DeltaPos(), (Vec3{2, 1, 0}));
  for (int i = 0; i < 46; ++i) {
    Frame({Still(12, 21)});
  }
  EXPECT_EQ(system.DeltaPos(), (Vec3{0, 0, 0}));
  ASSERT_EQ(log.names, (Raised{"stay", "long"}));
  EXPECT_EQ(log.positions[0], (Vec3{12, 21, 0}));
  EXPECT_EQ(log.positions[1], (Vec3{12, 21, 0}));
  Frame({Ended(13, 22)});
  Frame({Began(40, 50)});  // after the window: no double tap
  Frame({Ended(40, 50)});
  ASSERT_EQ(Frame({Began(41, 52)}), (Raised{"begin", "double"}));
  EXPECT_EQ(log.positions[0], (Vec3{41, 52, 0}));
  EXPECT_EQ(log.positions[1], (Vec3{41, 52, 0}));
  // The delta is taken from the last frame that had a touch, across frames without one.
  Frame({Ended(41, 52)});
  Frame({});
  Frame({});
  Frame({Moved(44, 48)});
  EXPECT_EQ(system.DeltaPos(), (Vec3{3, -4, 0}));
  EXPECT_EQ(log.positions[0], (Vec3{44, 48, 0}));
}

TEST_F(GestureTest, PinchIsTheChangeOfTheDistanceOfExactlyTwoFingers) {
  struct Frame2 {
    std::vector<Finger> fingers;
    Raised raised;
    float pinch;
  };
  const Frame2 frames[] = {
      {{Began(100, 100)}, {"begin"}, 0},
      {{Still(100, 100), Began(200, 100)}, {"stay"}, 0},  // the second finger's first frame
      {{Still(100, 100), Moved(230, 100)}, {"stay"}, 30},
      {{Moved(110, 100), Moved(230, 100)}, {"move"}, -10},
      {{Still(110, 100), Still(230, 100)}, {"stay"}, 0},
      // A third finger: touch 0 still raises its events, the pinch stays 0.
      {{Moved(100, 100), Moved(300, 100), Began(500, 500)}, {"move"}, 0},
      {{Moved(90, 100), Moved(400, 100), Still(500, 500)}, {"move"}, 0},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    EXPECT_EQ(Frame(frames[f].fingers), frames[f].raised) << "frame " << f;
    EXPECT_FLOAT_EQ(system.PinchDelta(), frames[f].pinch) << "frame " << f;
  }
}

TEST_F(GestureTest, WhileDisabledNothingIsRaisedAndNothingAdvances) {
  Frame({Still(100, 100), Began(200, 100)});
  Frame({Still(100, 100), Moved(260, 100)});
  ASSERT_FLOAT_EQ(system.PinchDelta(), 60);

  Events().onEnableTounch.Invoke(false);
  const std::vector<std::vector<Finger>> ignored = {{Moved(100, 100), Moved(300, 100)},
                                                    {Ended(100, 100), Ended(300, 100)},
                                                    {},
                                                    {Began(5, 5)},
                                                    {Ended(5, 5)}};
  for (const auto& fingers : ignored) {
    EXPECT_EQ(Frame(fingers), Raised{});
    EXPECT_FLOAT_EQ(system.PinchDelta(), 60);  // not reset while disabled
  }
  // A tap opens the double-tap window; disabled frames do not run its timer.
  Events().onEnableTounch.Invoke(true);
  Frame({Began(5, 5)});
  Frame({Ended(5, 5)});
  Events().onEnableTounch.Invoke(false);
  for (int i = 0; i < 60; ++i) {
    Frame({});
  }
  Events().onEnableTounch.Invoke(true);
  EXPECT_EQ(Frame({Began(5, 5)}), (Raised{"begin", "double"}));
  EXPECT_FLOAT_EQ(system.PinchDelta(), 0);
}

TEST_F(GestureTest, OnDestroyStopsListeningForTheSwitch) {
  ASSERT_EQ(Events().onEnableTounch.count, 1);
  system.OnDestroy();
  EXPECT_EQ(Events().onEnableTounch.count, 0);
  Events().onEnableTounch.Invoke(false);
  EXPECT_EQ(Frame({Began(1, 1)}), (Raised{"begin"}));
}

TEST_F(GestureTest, TheMousePlaysTheFingerAndAHeldMouseCountsAsStill) {
  Input::ForceMouseMode(true);
  struct MouseFrame {
    int frames;
    Mouse mouse;
    float x, y;
    Raised raised;
  };
  const MouseFrame frames[] = {
      {1, Mouse::Press, 100, 100, {"begin"}},       {46, Mouse::Hold, 100, 100, {"move"}},
      {1, Mouse::Hold, 101, 101, {"move", "long"}}, {3, Mouse::Hold, 140, 100, {"move"}},
      {1, Mouse::Release, 140, 100, {"end"}},       {3, Mouse::Up, 140, 100, {}},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    for (int k = 0; k < frames[f].frames; ++k) {
      SetMouse(frames[f].mouse, frames[f].x, frames[f].y);
      log.Clear();
      system.OnUpdate(kFrame);
      EXPECT_EQ(log.names, frames[f].raised) << "row " << f << ", frame " << k;
    }
  }
}

TEST_F(CoveredGestureTest, TouchesHiddenByTheUiRaiseNothingAndDoNotDisturbTheLongTouch) {
  const float onX = kOnUi.x, onY = kOnUi.y;
  const Finger off0 = Still(kOffUi.x, kOffUi.y);
  const Finger off1 = Still(kOffUi.x + 200, kOffUi.y);
  // A tap on the button raises nothing and opens no double-tap window.
  Play({{1, {Began(onX, onY)}, {}},
        {5, {Still(onX, onY)}, {}},
        {5, {Moved(onX + 300, onY + 300)}, {}, 1},
        {1, {Ended(onX + 300, onY + 300)}, {}},
        {1, {Began(kOffUi.x, kOffUi.y)}, {"begin"}}},
       "a tap on the button");
  // Finger 0 holds still for 21 counted frames; finger 1 taps the button and hides it.
  Play({{20, {off0}, {"stay"}},
        {1, {off0, Began(onX, onY)}, {"stay"}},
        {10, {off0, Still(onX, onY)}, {}},
        {1, {off0, Ended(onX, onY)}, {}},
        {100, {off0}, {}},
        // A finger off the UI is examined after finger 0 in its Began frame.
        {1, {off0, Began(off1.x, off1.y)}, {}},
        // The hidden frames neither cancelled nor counted: 25 + 21 frames, then the long touch.
        {25, {off0, off1}, {"stay"}},
        {1, {off0, off1}, {"stay", "long"}}},
       "a second finger on the button");
}

// Exposes the ray-cast helpers meant for subclasses, and replaces the moved gesture.
class PickingTouchSystem : public TouchSystem {
 public:
  using TouchSystem::getHitInfo;
  using TouchSystem::isHit;
  int moves = 0;

 protected:
  void OnOneTouchMoved(Vec3) override { ++moves; }
};

TEST_F(GestureTest, ASubclassReplacesAGestureAndPicksObjectsThroughTheMainCamera) {
  engine::Runtime runtime;
  runtime.AddService(std::make_unique<engine::PhysicsWorld>());
  engine::GameObject* cameraObject = runtime.activeScene().CreateObject("Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  engine::GameObject* box = runtime.activeScene().CreateObject("Box");
  box->transform().SetPosition({0, 0, 10});
  box->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};

  PickingTouchSystem picking;
  SetTouches({Began(1, 1)});
  log.Clear();
  picking.OnUpdate(kFrame);
  SetTouches({Moved(9, 1)});
  picking.OnUpdate(kFrame);
  EXPECT_EQ(picking.moves, 1);
  EXPECT_EQ(log.names, (Raised{"begin"}));  // the replaced gesture raises nothing

  const Vec3 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, 0};
  engine::RaycastHit hit;
  ASSERT_TRUE(picking.isHit(centre, hit, 100));
  EXPECT_EQ(hit.gameObject(), box);
  EXPECT_FALSE(picking.isHit(centre, hit, 5));  // the box face is 8.7 units from the near plane
  EXPECT_FALSE(picking.isHit({0, 0, 0}, hit, 100));
  // getHitInfo casts without a length limit.
  auto [found, object] = picking.getHitInfo(centre, 5);
  EXPECT_TRUE(found);
  EXPECT_EQ(object, box);
  auto [missed, nothing] = picking.getHitInfo({0, 0, 0}, 100);
  EXPECT_FALSE(missed);
  EXPECT_EQ(nothing, nullptr);

  camera->SetEnabled(false);  // no main camera: nothing to cast from
  EXPECT_FALSE(picking.isHit(centre, hit, 100));
  EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(GestureTest, HoldFreeRunningHoldsReleasesUntilATap) {
  bool holdFree = true;
  system.holdFreeRunning = &holdFree;
  const Step tap{1, {Began(100, 200)}, {"begin"}};
  const Step heldBack{1, {Ended(100, 200)}, {}};
  const Step passed{1, {Ended(100, 200)}, {"end"}};
  auto idle = [](int frames) { return Step{frames, {}, {}}; };
  auto still = [](int frames) { return Step{frames, {Still(100, 200)}, {"stay"}}; };
  const Step steer{10, {Moved(103, 200)}, {"move"}, 3};
  const Step steerBack{1, {Ended(130, 200)}, {}};
  const Case cases[] = {
      // Taps 40 frames apart, so no two make a double tap.
      {"a tap starts, the next tap stops", {tap, heldBack, idle(40), tap, passed}},
      {"a held first touch is held on too", {tap, still(30), heldBack, idle(40), tap, passed}},
      // A drag re-aims without stopping; only a later tap ends the run.
      {"a drag steers and is held on",
       {tap, heldBack, idle(40), tap, steer, steerBack, idle(40), tap, passed}},
      // A third of a second of holding is no tap any more.
      {"a long press is no tap",
       {tap, heldBack, idle(40), tap, still(20), heldBack, idle(40), tap, passed}},
  };
  for (const Case& c : cases) {
    Play(c.steps, c.name);
    Play({idle(40)}, c.name);
  }
  // Switched off, the next release ends the gesture as always.
  Play({tap, heldBack, idle(40)}, "switched off while held on");
  holdFree = false;
  Play({tap, passed}, "switched off while held on");
}

}  // namespace
}  // namespace input_test
