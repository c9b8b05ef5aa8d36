/*
 * Checks the runtime's frame as a whole: the order of its phases, pausing, fixed steps, routines
 * and what outlives a scene load. Frame handlers, pause listeners, probes and tickers write to the
 * same log, so one list shows how their calls interleave. Most tests run a frame or two first,
 * which starts the components, and empty the log before the frame they look at. Time is driven by
 * hand through RunFrame, so step and frame counts can be worked out exactly.
 */
#include "engine/scene/runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/time.h"
#include "tests/engine/scene/scene_runtime_fixture.h"
#include "tests/engine/scene/scene_test_types.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

// Logs each phase it is called for.
class PhaseLogger : public FrameHandler {
 public:
  void RunPhase(FramePhase phase, float) override {
    // Indexed by the value of the phase, so the names must stand in the order of the FramePhase
    // enumerators.
    static const char* const kNames[] = {"Input",     "PhysicsStep", "UiEvents", "Tweens",
                                         "Animation", "Navigation",  "Render"};
    EventLog().push_back(kNames[static_cast<int>(phase)]);
  }
};

class RuntimeTest : public SceneRuntimeTest {};

TEST_F(RuntimeTest, AFrameRunsItsPhasesInOrder) {
  PhaseLogger phases;
  // Registered last phase first, so the order in the log can come only from the phases themselves.
  for (FramePhase phase :
       {FramePhase::Render, FramePhase::Navigation, FramePhase::Animation, FramePhase::Tweens,
        FramePhase::UiEvents, FramePhase::PhysicsStep, FramePhase::Input}) {
    runtime_.AddFrameHandler(phase, &phases);
  }
  Scene& scene = runtime_.activeScene();
  Probe* probe = AddProbed(scene, "A");
  probe->logFixedUpdate = true;
  scene.CreateObject("T")->AddComponent<Ticker>();
  Probe* doomed = AddProbed(scene, "D");
  runtime_.RunFrame(kFrame);  // starts everything; no fixed step yet (1/60 s < 0.02 s)
  scene.Destroy(doomed->gameObject());
  Take();

  // Two frames make 0.033 s, so exactly one step of 0.02 s is due and 0.013 s is carried over.
  runtime_.RunFrame(kFrame);
  // D was destroyed before the frame and still updates in it. It goes after Navigation and before
  // Render, so it is no longer there when the frame is drawn.
  EXPECT_THAT(Take(), ElementsAre("Input", "A.FixedUpdate", "PhysicsStep", "UiEvents", "A.Update",
                                  "D.Update", "Routine", "Tweens", "Animation", "Navigation",
                                  "D.OnDisable", "D.OnDestroy", "Render"));
  runtime_.RemoveFrameHandler(&phases);
  // 0.05 s have passed by now, which makes two steps in all and so one in this frame.
  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "A.Update", "Routine"));
}

// Logs each change of the pause it hears of.
class PauseLogger : public PauseListener {
 public:
  void OnPauseChanged(bool paused) override { EventLog().push_back(paused ? "Paused" : "Running"); }
};

TEST_F(RuntimeTest, APausedFrameOnlySamplesDeliversClicksAndDraws) {
  PhaseLogger phases;
  for (FramePhase phase :
       {FramePhase::Input, FramePhase::PhysicsStep, FramePhase::UiEvents, FramePhase::Tweens,
        FramePhase::Animation, FramePhase::Navigation, FramePhase::Render}) {
    runtime_.AddFrameHandler(phase, &phases);
  }
  PauseLogger listener;
  // Declared after the listener, so the subscription is destroyed before the listener it was made
  // for.
  Subscription pauseSubscription = runtime_.SubscribePause(&listener);
  Scene& scene = runtime_.activeScene();
  Probe* probe = AddProbed(scene, "A");
  probe->logFixedUpdate = true;
  scene.CreateObject("T")->AddComponent<Ticker>();
  runtime_.RunFrame(kFrame);
  runtime_.RunFrame(kFrame);
  Take();

  // The frame that asks runs to its end; the pause begins with the next one.
  runtime_.SetPaused(true);
  // SetPaused only records the wish; paused() changes when the next frame begins.
  EXPECT_FALSE(runtime_.paused());
  const double timeBefore = Time::Current().time;
  for (int i = 0; i < 3; ++i) {
    runtime_.RunFrame(kFrame);
  }
  EXPECT_TRUE(runtime_.paused());
  // The change is told once, ahead of the first paused frame's Input. Fixed steps, updates,
  // routines and the other phases are left out of all three frames.
  EXPECT_THAT(Take(), ElementsAre("Paused", "Input", "UiEvents", "Render", "Input", "UiEvents",
                                  "Render", "Input", "UiEvents", "Render"));
  EXPECT_EQ(Time::Current().time, timeBefore);
  EXPECT_EQ(Time::Current().deltaTime, 0);

  runtime_.SetPaused(false);
  runtime_.RunFrame(kFrame);
  // Just one fixed step, because paused time is not saved up. Had the three paused frames counted,
  // 0.1 s would have passed and four steps would be due here.
  EXPECT_THAT(Take(),
              ElementsAre("Running", "Input", "A.FixedUpdate", "PhysicsStep", "UiEvents",
                          "A.Update", "Routine", "Tweens", "Animation", "Navigation", "Render"));
  EXPECT_NEAR(Time::Current().time, timeBefore + kFrame, 1e-9);
  // The handler lives on this test's stack while the runtime belongs to the fixture and outlives
  // it, so it is taken off before the test returns.
  runtime_.RemoveFrameHandler(&phases);
}

// A pause listener that, when told, ends the subscriptions it was given.
class LeavingPauseListener : public PauseListener {
 public:
  explicit LeavingPauseListener(std::string name) : name_(std::move(name)) {}
  void OnPauseChanged(bool) override {
    EventLog().push_back(name_);
    // Runs while the runtime is still going through its listeners, so the list changes in the
    // middle of the walk.
    for (Subscription* subscription : toEnd) {
      subscription->Reset();
    }
  }
  // Not owned. The test fills it after subscribing, since the subscriptions do not exist when the
  // listener is made.
  std::vector<Subscription*> toEnd;

 private:
  std::string name_;
};

TEST_F(RuntimeTest, PauseListenersThatLeaveWhileToldHideNobodyElse) {
  // One way of leaving, with the names expected in the log for the change during which A acts and
  // for the change after it.
  struct Case {
    const char* what;
    std::vector<int> leaving;  // which listeners A, B, C the first one (A) ends when told
    std::vector<const char*> firstChange;
    std::vector<const char*> secondChange;
  };
  // Listeners are told in the order they subscribed. A is told before it leaves, so it still logs
  // the first change; B or C, ended by A before their turn, log neither change.
  const Case cases[] = {
      {"A leaves", {0}, {"A", "B", "C"}, {"B", "C"}},
      {"A ends B, not yet told", {1}, {"A", "C"}, {"A", "C"}},
      {"A leaves and ends C", {0, 2}, {"A", "B"}, {"B"}},
      {"nobody leaves", {}, {"A", "B", "C"}, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeavingPauseListener a("A"), b("B"), c3("C");
    // Destroyed before the listeners above at the end of each round, so no listener of one case is
    // told of the changes in the next.
    Subscription subscriptions[] = {runtime_.SubscribePause(&a), runtime_.SubscribePause(&b),
                                    runtime_.SubscribePause(&c3)};
    for (int index : c.leaving) {
      a.toEnd.push_back(&subscriptions[index]);
    }
    Take();
    // Each case switches twice, so the next one begins unpaused again. The frame is needed because
    // the change is told only when a frame begins.
    runtime_.SetPaused(!runtime_.paused());
    runtime_.RunFrame(kFrame);
    EXPECT_THAT(Take(), ::testing::ElementsAreArray(c.firstChange));
    // From here on A only logs, so the second change shows the lasting effect of the first.
    a.toEnd.clear();
    runtime_.SetPaused(!runtime_.paused());
    runtime_.RunFrame(kFrame);
    EXPECT_THAT(Take(), ::testing::ElementsAreArray(c.secondChange));
  }
}

TEST_F(RuntimeTest, FixedStepsOf20MillisecondsFollowTheTimeOfSixtyHertzFrames) {
  Probe* probe = AddProbed(runtime_.activeScene(), "A");
  probe->logFixedUpdate = true;
  runtime_.RunFrame(kFrame);  // the first frame starts the probe
  int steps = 0;
  // Over a minute of frames the steps never run late or early: after frame n (counting from the
  // first), n/60 s have passed and floor(n * 50 / 60) steps have run.
  for (int frame = 2; frame <= 3600; ++frame) {
    EventLog().clear();
    runtime_.RunFrame(kFrame);
    for (const std::string& e : EventLog()) {
      // The comparison adds 1 for a match and 0 otherwise.
      steps += e == "A.FixedUpdate";
    }
    // n/60 s divided by 0.02 s is n * 5 / 6, rounded down by the integer division: frame 2 gives
    // 1, frame 5 gives 4, frame 6 gives 5. Every sixth frame falls exactly on a step, where a
    // small rounding error in the summed time would show as a step too late.
    ASSERT_EQ(steps, frame * 5 / 6) << "after frame " << frame;
    if (frame == 60) {
      EXPECT_EQ(steps, 50);
    }
  }
  EXPECT_EQ(Time::Current().frameCount, 3600);
  EXPECT_NEAR(Time::Current().time, 60.0, 1e-3);
}

TEST_F(RuntimeTest, ObjectsMarkedToSurviveOutliveSceneLoadsAndKeepRunning) {
  builders_.scenes["A"] = [](Scene& scene) {
    Probe* keeper = AddProbed(scene, "Keeper");
    AddProbed(scene, "KeeperChild", keeper->transform());
    AddProbed(scene, "Gone");
  };
  builders_.scenes["B"] = [](Scene& scene) { AddProbed(scene, "Fresh"); };
  std::vector<std::string> loaded;
  runtime_.onSceneLoaded = [&loaded](const std::string& name) { loaded.push_back(name); };
  runtime_.LoadScene("A");
  GameObject* keeper = runtime_.activeScene().Find("Keeper");
  // KeeperChild moves along with its parent; Gone stays behind in the active scene.
  runtime_.DontDestroyOnLoad(keeper);
  EXPECT_EQ(&keeper->scene(), &runtime_.persistentScene());
  EXPECT_EQ(runtime_.activeScene().Find("Keeper"), nullptr);
  runtime_.RunFrame(kFrame);
  Take();

  runtime_.LoadScene("B");
  // The surviving objects get no callbacks from the load.
  EXPECT_THAT(Take(),
              ElementsAre("Gone.OnDisable", "Gone.OnDestroy", "Fresh.Awake", "Fresh.OnEnable"));
  EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(runtime_.persistentScene().Find("Keeper/KeeperChild")->scene().name(),
            "DontDestroyOnLoad");
  runtime_.RunFrame(kFrame);
  // Keeper and its child log no second Start, since they started in the frame before the load.
  EXPECT_THAT(Take(),
              ElementsAre("Fresh.Start", "Fresh.Update", "Keeper.Update", "KeeperChild.Update"));
}

TEST_F(RuntimeTest, AnObjectMovedOutDuringTheUpdatesDoesNotMakeTheNextOneWait) {
  Scene& scene = runtime_.activeScene();
  Probe* keeper = AddProbed(scene, "Keeper");
  // Keeper leaves the active scene while that scene's objects are being started and updated.
  keeper->onStart = [this](Probe& p) { runtime_.DontDestroyOnLoad(p.gameObject()); };
  AddProbed(scene, "Next");
  Take();
  runtime_.RunFrame(kFrame);
  std::vector<std::string> log = Take();
  // Only Next's entries are looked for; what Keeper itself does in this frame is left open.
  EXPECT_NE(std::find(log.begin(), log.end(), "Next.Start"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Next.Update"), log.end());
}

TEST_F(RuntimeTest, RoutinesOfADestroyedComponentStopAtItsDestruction) {
  Scene& scene = runtime_.activeScene();
  auto* ticker = scene.CreateObject("T")->AddComponent<Ticker>();
  auto* other = scene.CreateObject("U")->AddComponent<Ticker>();
  runtime_.RunFrame(kFrame);
  runtime_.RunFrame(kFrame);
  ASSERT_EQ(ticker->ticks, 2);
  // Copied now, because the ticker no longer exists after the frame that destroys it.
  RoutineId id = ticker->routine;
  EXPECT_TRUE(runtime_.routines().IsRunning(id));

  scene.Destroy(ticker->gameObject());
  runtime_.RunFrame(kFrame);  // still runs in the frame of the Destroy call
  EXPECT_FALSE(runtime_.routines().IsRunning(id));
  runtime_.RunFrame(kFrame);
  // The other ticker is undisturbed and has ticked once in each of the four frames.
  EXPECT_EQ(other->ticks, 4);
  EXPECT_TRUE(runtime_.routines().IsRunning(other->routine));
  EXPECT_EQ(runtime_.routines().Count(), 1u);
}

// Writes the number of the frame on which the wait ended. The reference is kept across the wait,
// so the variable behind it must outlive the routine.
Routine RecordFrameAfter(float seconds, int64_t& frame) {
  co_await WaitSeconds{seconds};
  frame = Time::Current().frameCount;
}

TEST_F(RuntimeTest, AWaitResumesOnTheFirstFrameAtWhichItsTimeHasPassed) {
  Probe* owner = AddProbed(runtime_.activeScene(), "A");
  runtime_.RunFrame(kFrame);
  // Started during frame 1; n frames of 1/60 s later is frame 1 + n.
  struct Case {
    float seconds;
    int64_t frames;
  };
  // Each wait is a whole number of frames, so an error in the last digit of the time would delay
  // it by one: 0.5 s is 30 frames, hence frame 31.
  const Case cases[] = {{0.5f, 30}, {1.0f, 60}, {2.0f, 120}, {3.0f, 180}, {0.3f, 18}};
  // A routine that never resumes leaves 0 here, which matches no expected frame.
  int64_t resumed[std::size(cases)] = {};
  for (size_t i = 0; i < std::size(cases); ++i) {
    owner->StartRoutine(RecordFrameAfter(cases[i].seconds, resumed[i]));
  }
  // Goes past the longest wait, which ends on frame 181.
  for (int frame = 2; frame <= 200; ++frame) {
    runtime_.RunFrame(kFrame);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(resumed[i], 1 + cases[i].frames) << "wait of " << cases[i].seconds << " s";
  }
}

TEST_F(RuntimeTest, RoutinesOfTheOldSceneStopOnASceneLoad) {
  builders_.scenes["A"] = [](Scene& scene) { scene.CreateObject("T")->AddComponent<Ticker>(); };
  runtime_.LoadScene("A");
  runtime_.RunFrame(kFrame);
  RoutineId old = runtime_.activeScene().Find("T")->GetComponent<Ticker>()->routine;
  ASSERT_TRUE(runtime_.routines().IsRunning(old));
  // Loading the scene by the same name still replaces it, and outside a frame it does so at once,
  // so the old routine has stopped when the call returns.
  runtime_.LoadScene("A");
  EXPECT_FALSE(runtime_.routines().IsRunning(old));
  Take();
  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), ElementsAre("Routine"));  // only the new scene's ticker, started afresh
  EXPECT_EQ(runtime_.routines().Count(), 1u);
}

}  // namespace
}  // namespace engine::test
