/*
 * Checks scale tweens by running a real runtime frame by frame with a fixed time step. Each test
 * starts tweens on scene objects, advances a counted number of frames, and compares the scale, the
 * completion callbacks and the running state at that point. Durations are chosen as whole numbers
 * of frames, so the frame on which a tween must end is known in advance.
 */
#include "engine/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct TweenScene {
  Runtime runtime;
  // Declared after runtime because installing the runner needs a constructed runtime; members are
  // initialised in this order.
  TweenRunner& runner = TweenRunner::Install(runtime);

  GameObject* Make(const char* name, Vec3 scale) {
    GameObject* go = runtime.activeScene().CreateObject(name);
    go->transform().SetLocalScale(scale);
    return go;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime.RunFrame(kFrame);
    }
  }
};

TEST(Tween, ScaleToPassesThroughTheWayAndCompletesOnceAtTheEnd) {
  TweenScene scene;
  GameObject* hole = scene.Make("Hole", {2, 2, 2});
  int completions = 0;
  TweenId id = Tween::ScaleTo(hole->transform(), Vec3::Zero(), 0.2f, [&] { ++completions; });
  ASSERT_NE(id, 0u);
  float previous = 2;
  // The scale after frame n is 2 * (1 - n / 12): about 1.83 after the first, 1 after the sixth and
  // 0.17 after the eleventh, so it falls on each frame without reaching 0.
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    scene.Frames(1);
    Vec3 s = hole->transform().localScale();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Tween::IsRunning(id));
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, previous);
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
    previous = s.x;
    if (frame == 6) {
      EXPECT_NEAR(s.x, 1.0f, 1e-3f);  // linear: half the way at half the time
    }
  }
  scene.Frames(1);  // 12 frames of 1/60 s = 0.2 s
  EXPECT_EQ(completions, 1);
  // Compared exactly: the last step has to land on the target itself, without rounding left over.
  EXPECT_EQ(hole->transform().localScale(), Vec3::Zero());
  EXPECT_FALSE(Tween::IsRunning(id));
  // More frames show that the callback does not run again.
  scene.Frames(30);
  EXPECT_EQ(completions, 1);
}

TEST(Tween, TweenOfADestroyedObjectIsDroppedWithoutItsCallback) {
  struct Case {
    const char* name;
    bool inactive;       // the object is inactive (never awoken) when destroyed
    bool destroyParent;  // the object goes with its parent
  };
  const Case cases[] = {
      {"object destroyed", false, false},
      {"inactive object destroyed", true, false},
      {"parent destroyed", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenScene scene;
    GameObject* parent = scene.Make("Centre", {1, 1, 1});
    GameObject* child = scene.runtime.activeScene().CreateObject("Hole", &parent->transform());
    if (c.inactive) {
      child->SetActive(false);
    }
    int completions = 0;
    TweenId id = Tween::ScaleTo(child->transform(), Vec3::Zero(), 0.2f, [&] { ++completions; });
    // A second tween on an object that stays, to show that dropping the first does not disturb it.
    GameObject* survivor = scene.Make("Other", {1, 1, 1});
    int otherCompletions = 0;
    Tween::ScaleTo(survivor->transform(), Vec3::Zero(), 0.2f, [&] { ++otherCompletions; });
    scene.Frames(3);
    // Three of the 12 frames have run, so both tweens are under way. The 20 that follow are more
    // than the 9 still needed.
    scene.runtime.activeScene().Destroy(c.destroyParent ? parent : child);
    scene.Frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Tween::IsRunning(id));
    EXPECT_FALSE(Tween::Cancel(id));
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_EQ(scene.runner.runningCount(), 0);
  }
}

TEST(Tween, SeveralTweensRunTogetherEachEndingOnItsOwnFrame) {
  TweenScene scene;
  GameObject* a = scene.Make("A", {1, 1, 1});
  GameObject* b = scene.Make("B", {0, 0, 0});
  GameObject* c = scene.Make("C", {4, 2, 1});
  std::vector<std::string> ended;
  Tween::ScaleTo(a->transform(), Vec3::Zero(), 0.1f, [&] {
    ended.push_back("A");
    // A completion may start the next tween; it runs from the following frame.
    Tween::ScaleTo(a->transform(), {3, 3, 3}, 0.1f, [&] { ended.push_back("A again"); });
  });
  Tween::ScaleTo(b->transform(), {1, 2, 3}, 0.3f, [&] { ended.push_back("B"); });
  TweenId cancelled =
      Tween::ScaleTo(c->transform(), Vec3::Zero(), 0.2f, [&] { ended.push_back("C"); });

  scene.Frames(3);
  EXPECT_TRUE(Tween::Cancel(cancelled));
  Vec3 stoppedAt = c->transform().localScale();
  // C started at x = 4 and has done 3 of its 12 frames, so it stops at 3.
  EXPECT_NEAR(stoppedAt.x, 4 * (1 - 3 / 12.0f), 1e-4f);

  scene.Frames(3);  // 0.1 s
  EXPECT_EQ(ended, (std::vector<std::string>{"A"}));
  // Still zero on the frame A ends: the tween started in the callback has not moved it yet.
  EXPECT_EQ(a->transform().localScale(), Vec3::Zero());
  Vec3 bHalfway = b->transform().localScale();
  // B has done 6 of its 18 frames, so z is 3 * 6 / 18 = 1.
  EXPECT_NEAR(bHalfway.z, 1.0f, 1e-3f);  // a third of the way to 3

  scene.Frames(6);  // 0.2 s
  EXPECT_EQ(ended, (std::vector<std::string>{"A", "A again"}));
  EXPECT_EQ(a->transform().localScale(), (Vec3{3, 3, 3}));

  scene.Frames(6);  // 0.3 s
  EXPECT_EQ(ended, (std::vector<std::string>{"A", "A again", "B"}));
  EXPECT_EQ(b->transform().localScale(), (Vec3{1, 2, 3}));
  // The cancelled tween neither moved C again nor added it to the list, though its full time has
  // passed.
  EXPECT_EQ(c->transform().localScale(), stoppedAt);
}

TEST(Tween, DurationsBeyondTheLibrarysSegmentLimitStayLinear) {
  // The library keeps durations in 16-bit milliseconds (at most 65.535 s per segment).
  TweenScene scene;
  GameObject* go = scene.Make("Slow", {0, 0, 0});
  int completions = 0;
  // From 0 to 100 in 100 s, so the scale equals the seconds passed. The check at 75 s lies beyond
  // the first segment, where a restart or a cut-off duration would show.
  Tween::ScaleTo(go->transform(), {100, 100, 100}, 100, [&] { ++completions; });
  scene.Frames(60 * 25);
  EXPECT_NEAR(go->transform().localScale().x, 25, 0.05f);
  scene.Frames(60 * 50);
  EXPECT_NEAR(go->transform().localScale().x, 75, 0.05f);
  EXPECT_EQ(completions, 0);
  // One frame more than 100 s, so rounding in the summed frame times cannot leave the tween just
  // short. The callback runs once for the whole tween, not once per segment.
  scene.Frames(60 * 25 + 1);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace engine
