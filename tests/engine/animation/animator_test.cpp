/*
 * Plays small made-up clips on an Animator and checks the pose after an exact number of frames. A
 * ControllerFixture holds named states built from clips, AnimatedScene spawns the animator and
 * steps time by kFrame, and the tests read the pose back by bone index. When the IK callback runs,
 * the pose shows this frame's clip time; the goals set there are then solved, and bone objects are
 * moved to the result. IKProbe lets a test act at that middle point. Time moves only through
 * Frames, so the expected values follow from the frame count at 60 a second.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "animation_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

namespace engine::test {

// Stands in for the behaviours that set IK goals from the animator's callback.
class IKProbe : public Component {
 public:
  LT_REFLECT_DECLARE()
  std::function<void(Animator&)> onIK;
  // Counted even when onIK is empty, so a test can tell a missing callback from one that set no
  // goals.
  int calls = 0;
  void OnAnimatorIK(int layerIndex) override {
    EXPECT_EQ(layerIndex, 0);
    ++calls;
    if (onIK) {
      onIK(*gameObject()->GetComponent<Animator>());
    }
  }
};

}  // namespace engine::test

// Stands outside the namespace blocks and names the type in full. There is no field to describe,
// so the body only marks t as used.
LT_REFLECT(engine::test::IKProbe, "TestIKProbe", (void)t;)

namespace engine::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

size_t Bone(const Animator& animator, const char* name) {
  return static_cast<size_t>(animator.rig()->FindBone(name));
}

// "Low": root at height 1, arms hanging. "High": root at height 2, left arm raised forward.
ControllerFixture LowHighController() {
  // Each clip has a single key per bone, so its pose is the same at any time and a blend depends
  // on the fade alone.
  ControllerFixture f;
  f.State("Low", ClipBuilder("test/low", 1, true)
                     .Position("Root", 0, {0, 1, 0})
                     .Rotation("LeftUpperArm", 0, Quat::Identity())
                     .Build());
  f.State("High", ClipBuilder("test/high", 1, true)
                      .Position("Root", 0, {0, 2, 0})
                      .Rotation("LeftUpperArm", 0, Quat::AngleAxis(-kPi / 2, Vec3::Right()))
                      .Build());
  return f;
}

TEST(Animator, CrossFadeBlendsFromThePresentPoseToTheTargetState) {
  ControllerFixture f = LowHighController();
  AnimatedScene scene;
  Animator* animator = scene.Spawn(f.controller);
  scene.Frames(1);
  EXPECT_EQ(animator->currentState(), "Low");
  size_t root = Bone(*animator, "Root");
  size_t arm = Bone(*animator, "LeftUpperArm");
  const Quat raised = Quat::AngleAxis(-kPi / 2, Vec3::Right());

  animator->CrossFade("High", 0.2f);
  // The target counts as the current state from the call on, before the fade has moved anything.
  EXPECT_EQ(animator->currentState(), "High");
  scene.Frames(6);  // 0.1 s: halfway
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_NEAR(animator->pose().localPositions[root].y, 1.5f, 1e-4f);
  // The states are a quarter turn apart, so 45 degrees from each end puts the arm on the shortest
  // way between them, not merely at the right distance from one.
  EXPECT_NEAR(QuatAngle(animator->pose().localRotations[arm], Quat::Identity()), kPi / 4, 1e-3f);
  EXPECT_NEAR(QuatAngle(animator->pose().localRotations[arm], raised), kPi / 4, 1e-3f);

  scene.Frames(6);  // 0.2 s: the fade is over
  EXPECT_FALSE(animator->isInTransition());
  // Compared exactly: once the fade is over, nothing of the old state may be left in the blend.
  EXPECT_EQ(animator->pose().localPositions[root].y, 2.0f);
  EXPECT_LT(QuatAngle(animator->pose().localRotations[arm], raised), 1e-5f);
}

TEST(Animator, CrossFadeInterruptedMidwayStartsFromTheBlendedPose) {
  ControllerFixture f = LowHighController();
  AnimatedScene scene;
  Animator* animator = scene.Spawn(f.controller);
  scene.Frames(1);
  size_t root = Bone(*animator, "Root");
  animator->CrossFade("High", 0.2f);
  // Stops at 0.1 s, with the root at 1.5, which the second fade must take as its start.
  scene.Frames(6);
  animator->CrossFade("Low", 0.2f);
  scene.Frames(1);
  // One twelfth of the way from 1.5 back to 1, not a jump to either state.
  EXPECT_NEAR(animator->pose().localPositions[root].y, 1.5f - 0.5f / 12, 1e-4f);
  scene.Frames(11);
  EXPECT_EQ(animator->pose().localPositions[root].y, 1.0f);
}

TEST(Animator, CrossFadeToTheStatePlayingDoesNotRestartIt) {
  ControllerFixture f;
  f.State("Sweep", ClipBuilder("test/sweep", 1, false)
                       .Position("Root", 0, {0, 0, 0})
                       .Position("Root", 1, {0, 1, 0})
                       .Build());
  AnimatedScene scene;
  Animator* animator = scene.Spawn(f.controller);
  // Half of the one-second clip. A restart would put stateTime back to 0.
  scene.Frames(30);
  animator->CrossFade("Sweep", 0.2f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-4f);
}

TEST(Animator, DisabledAnimatorKeepsItsPoseAndGetsNoIKCallback) {
  ControllerFixture f;
  f.State("Swing", ClipBuilder("test/swing", 1, false)
                       .Rotation("LeftUpperArm", 0, Quat::Identity())
                       .Rotation("LeftUpperArm", 1, Quat::AngleAxis(-kPi / 2, Vec3::Right()))
                       .Build());
  AnimatedScene scene;
  Animator* animator = scene.Spawn(f.controller);
  auto* probe = animator->gameObject()->AddComponent<IKProbe>();
  // 15 frames are 0.25 s, a quarter of the way to 90 degrees, so the arm stands at 22.5, or kPi /
  // 8.
  scene.Frames(15);
  size_t arm = Bone(*animator, "LeftUpperArm");
  Quat frozen = animator->pose().localRotations[arm];
  EXPECT_NEAR(QuatAngle(frozen, Quat::Identity()), kPi / 8, 1e-3f);

  animator->SetEnabled(false);
  int callsBefore = probe->calls;
  scene.Frames(30);
  EXPECT_EQ(animator->pose().localRotations[arm], frozen);
  EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-4f);
  EXPECT_EQ(probe->calls, callsBefore);

  animator->SetEnabled(true);
  scene.Frames(1);
  // One frame turns the arm by 1.5 degrees, about 0.026 radians, well above the limit.
  EXPECT_GT(QuatAngle(animator->pose().localRotations[arm], frozen), 1e-3f);
  EXPECT_EQ(probe->calls, callsBefore + 1);
}

TEST(Animator, UnknownStateIsLoggedOnceAndThePresentStateGoesOn) {
  ControllerFixture f = LowHighController();
  AnimatedScene scene;
  Animator* animator = scene.Spawn(f.controller, "Enemy");
  scene.Frames(3);
  ErrorLog log;
  animator->CrossFade("Jump", 0.2f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("got assets/test/controller.json without one"), std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[0].find("\"Jump\""), std::string::npos) << log.lines[0];
  EXPECT_EQ(animator->currentState(), "Low");
  EXPECT_FALSE(animator->isInTransition());
  scene.Frames(3);
  // Three frames before the failed call and three after it: the call neither restarted the state
  // nor held it up.
  EXPECT_NEAR(animator->stateTime(), 6 * kFrame, 1e-5f);
  EXPECT_EQ(log.lines.size(), 1u);
}

// The object stands away from the origin, turned and scaled, so that goals must be converted
// from world space to be met.
Animator* SpawnPlaced(AnimatedScene& scene, AnimatorController& controller) {
  Animator* animator = scene.Spawn(controller);
  Transform& t = animator->gameObject()->transform();
  // Each of the three settings catches a different slip: a goal taken in model space would miss by
  // the offset, the turn or the factor of 2.
  t.SetLocalPosition({3, 0, -2});
  t.SetLocalRotation(Quat::Euler(0, 90, 0));
  t.SetLocalScale({2, 2, 2});
  return animator;
}

// The root rises one unit per second, so each frame's sampled pose differs from the last.
ControllerFixture RisingController() {
  ControllerFixture f;
  f.State("Rise", ClipBuilder("test/rise", 10, false)
                      .Position("Root", 0, {0, 1, 0})
                      .Position("Root", 10, {0, 11, 0})
                      .Build());
  return f;
}

TEST(Animator, IKCallbackSeesTheSampledPoseAndItsGoalMovesTheHand) {
  ControllerFixture f = RisingController();
  AnimatedScene scene;
  Animator* animator = SpawnPlaced(scene, f.controller);
  auto* probe = animator->gameObject()->AddComponent<IKProbe>();
  size_t root = Bone(*animator, "Root");
  size_t shoulder = Bone(*animator, "LeftUpperArm");
  size_t elbow = Bone(*animator, "LeftLowerArm");
  size_t hand = Bone(*animator, "LeftHand");

  Vec3 handAtCallback, goal;
  float rootAtCallback = 0;
  probe->onIK = [&](Animator& a) {
    // The values are copied out here because the pose read after the frame already has IK in it.
    rootAtCallback = a.pose().localPositions[root].y;
    handAtCallback = a.pose().modelPositions[hand];
    // The offset is about 0.71 long, the root of 0.09 + 0.25 + 0.16. The arm reaches 1.2 in world
    // units, twice 0.3 times the scale of 2, so the goal can be met.
    goal = a.BoneWorldPosition(static_cast<int>(shoulder)) + Vec3{0.3f, -0.5f, 0.4f};
    a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    a.SetIKPosition(AvatarIKGoal::LeftHand, goal);
  };
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    scene.Frames(1);
    EXPECT_EQ(probe->calls, frame);
    // At the callback this frame's clip time was sampled and no IK was applied yet: the arm
    // hangs straight below the shoulder, although last frame's IK had moved it.
    float rootY = 1 + frame * kFrame;
    EXPECT_NEAR(rootAtCallback, rootY, 1e-4f);
    // The shoulder is 0.4 above the root and 0.2 to the side, and the arm hangs 0.6 down. On frame
    // 3 that gives y = 1.05 + 0.4 - 0.6 = 0.85.
    ExpectNear(handAtCallback, {-0.2f, rootY + 0.4f - 0.6f, 0}, 1e-4f);
    // After the pass the hand is on the goal, with the arm's lengths (twice 0.3, scaled 2) kept.
    ExpectNear(animator->BoneWorldPosition(static_cast<int>(hand)), goal, 1e-3f);
    EXPECT_NEAR(Distance(animator->BoneWorldPosition(static_cast<int>(shoulder)),
                         animator->BoneWorldPosition(static_cast<int>(elbow))),
                0.6f, 1e-4f);
  }
  // The right arm had no goal and still hangs.
  ExpectNear(animator->pose().modelPositions[Bone(*animator, "RightHand")],
             {0.2f, 1 + 3 * kFrame + 0.4f - 0.6f, 0}, 1e-4f);
}

TEST(Animator, IKWithoutWeightOrWithoutAGoalThisFrameLeavesTheSampledPose) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> onIK;
  };
  // The first case has a goal but no weight; the second sets nothing, so weight and goal from the
  // frame before must have been dropped.
  const Case cases[] = {
      {"goal with weight 0",
       [](Animator& a) {
         a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
         a.SetIKPosition(AvatarIKGoal::LeftHand, {3, 1, -2});
       }},
      {"goals set only in an earlier frame", [](Animator&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerFixture f = RisingController();
    AnimatedScene scene;
    Animator* animator = SpawnPlaced(scene, f.controller);
    auto* probe = animator->gameObject()->AddComponent<IKProbe>();
    probe->onIK = [](Animator& a) {
      a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
      a.SetIKPosition(AvatarIKGoal::LeftHand, {3, 1, -2});
    };
    // One frame with a working goal comes first in both cases, so there is something old that
    // could leak into the next.
    scene.Frames(1);
    probe->onIK = c.onIK;
    scene.Frames(1);
    ExpectNear(animator->pose().modelPositions[Bone(*animator, "LeftHand")],
               {-0.2f, 1 + 2 * kFrame + 0.4f - 0.6f, 0}, 1e-4f);
  }
}

TEST(Animator, RotationGoalTurnsTheHandAndRotationWeightAloneKeepsItsAnimatedRotation) {
  ControllerFixture f = RisingController();
  AnimatedScene scene;
  Animator* animator = SpawnPlaced(scene, f.controller);
  auto* probe = animator->gameObject()->AddComponent<IKProbe>();
  const Quat goal = Quat::Euler(30, -45, 10);
  probe->onIK = [&](Animator& a) {
    a.SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
    a.SetIKRotation(AvatarIKGoal::LeftHand, goal);
    // Weight without a rotation goal: there is nothing to turn towards, so the hand must not swing
    // to some default rotation.
    a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
  };
  scene.Frames(2);
  int left = animator->rig()->FindBone("LeftHand");
  int right = animator->rig()->FindBone("RightHand");
  EXPECT_LT(QuatAngle(animator->BoneWorldRotation(left), goal), 1e-3f);
  // The clip has no key for this arm, so the hand is expected to be turned only as the object is,
  // 90 degrees about y.
  EXPECT_LT(
      QuatAngle(animator->BoneWorldRotation(right), animator->gameObject()->transform().rotation()),
      1e-4f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(Animator, BoneObjectsFollowTheFinalPoseWhenDriven) {
  for (bool drive : {true, false}) {
    SCOPED_TRACE(drive ? "driven" : "not driven");
    ControllerFixture f = RisingController();
    AnimatedScene scene;
    Animator* animator = SpawnPlaced(scene, f.controller);
    animator->driveBoneObjects = drive;
    Scene& s = scene.runtime.activeScene();
    Transform& self = animator->gameObject()->transform();
    // A bone object straight under the character, and a nested pair with a prop below them.
    GameObject* hand = s.CreateObject("LeftHand", &self);
    GameObject* root = s.CreateObject("Root", &self);
    GameObject* arm = s.CreateObject("RightUpperArm", &root->transform());
    GameObject* prop = s.CreateObject("Prop", &arm->transform());
    // Prop hangs from the arm object and is expected to follow as its child. The local 0.1 becomes
    // 0.2 in the world through the object's scale of 2.
    prop->transform().SetLocalPosition({0, -0.1f, 0});
    auto* probe = animator->gameObject()->AddComponent<IKProbe>();
    Vec3 goal;
    probe->onIK = [&](Animator& a) {
      goal = a.BoneWorldPosition(a.rig()->FindBone("LeftUpperArm")) + Vec3{0.2f, -0.3f, 0.3f};
      a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
      a.SetIKPosition(AvatarIKGoal::LeftHand, goal);
    };
    scene.Frames(2);
    if (drive) {
      // The hand object is where IK put the hand, not where the clip had it.
      ExpectNear(hand->transform().position(), goal, 1e-3f);
      int armBone = animator->rig()->FindBone("RightUpperArm");
      ExpectNear(arm->transform().position(), animator->BoneWorldPosition(armBone), 1e-4f);
      EXPECT_LT(QuatAngle(arm->transform().rotation(), animator->BoneWorldRotation(armBone)),
                1e-4f);
      ExpectNear(prop->transform().position(),
                 animator->BoneWorldPosition(armBone) + self.rotation() * Vec3{0, -0.2f, 0}, 1e-4f);
    } else {
      // When not driven, the objects keep the local position they were created with, which leaves
      // them at the character's own place.
      ExpectNear(hand->transform().position(), self.position(), 1e-6f);
      ExpectNear(arm->transform().position(), self.position(), 1e-6f);
    }
  }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

void ExpectSamePose(const Pose& a, const Pose& b, const char* when) {
  // Exact comparison, with no tolerance: a sampling path that adds up time or blends in a
  // different order could show in the last bits.
  EXPECT_EQ(a.localPositions, b.localPositions) << when;
  EXPECT_EQ(a.localRotations, b.localRotations) << when;
  EXPECT_EQ(a.modelPositions, b.modelPositions) << when;
  EXPECT_EQ(a.modelRotations, b.modelRotations) << when;
}

// The pose is sampled only when read. Two twins get the same calls; one has its pose read
// after every frame, the other only at the checks: the poses must agree bit for bit through a
// fade, an interrupted fade, a switch at once and a switch made while disabled.
TEST(Animator, PoseReadNowAndThenIsThePoseReadEveryFrame) {
  ControllerFixture f;
  f.State("Low", ClipBuilder("test/low-sweep", 1, true)
                     .Position("Root", 0, {0, 1, 0})
                     .Position("Root", 1, {0, 1.5f, 0.3f})
                     .Rotation("LeftUpperArm", 0, Quat::Identity())
                     .Rotation("LeftUpperArm", 1, Quat::AngleAxis(-kPi / 3, Vec3::Right()))
                     .Build());
  f.State("High",
          ClipBuilder("test/high-sweep", 0.5f, true)
              .Position("Root", 0, {0, 2, 0})
              .Position("Root", 0.5f, {0.2f, 2.5f, 0})
              .Rotation("RightUpperArm", 0, Quat::AngleAxis(kPi / 5, Vec3::Forward()))
              .Rotation("RightUpperArm", 0.5f, Quat::AngleAxis(-kPi / 2, Vec3::Right()))
              .Build(),
          1.3f);
  AnimatedScene scene;
  Animator* everyFrame = scene.Spawn(f.controller, "EveryFrame");
  Animator* nowAndThen = scene.Spawn(f.controller, "NowAndThen");
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      scene.Frames(1);
      (void)everyFrame->pose();
    }
  };
  auto both = [&](auto call) {
    call(*everyFrame);
    call(*nowAndThen);
  };

  run(7);
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "playing");
  // Only 5 of this fade's 15 frames run before the next call cuts in, so the twin that was not
  // read must still arrive at the same blended start.
  both([](Animator& a) { a.CrossFade("High", 0.25f); });
  run(5);
  both([](Animator& a) { a.CrossFade("Low", 0.2f); });  // from a half-blended, unread pose
  run(3);
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "fading back");
  // With the 3 frames before, these 20 go past the 12 of the fade, so Low plays alone before the
  // switch.
  run(20);
  // A fade of 0 seconds. The next check comes before another frame has run, so a pose kept from
  // before the call must not make the twins differ.
  both([](Animator& a) { a.CrossFade("High", 0); });
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "just after a switch at once");
  // A copy, since the animator's own pose goes on changing in the frames below.
  const Pose shownBeforeTheSwitch = everyFrame->pose();
  run(4);
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "after a switch at once");

  both([](Animator& a) { a.SetEnabled(false); });
  const Pose frozen = everyFrame->pose();
  run(3);
  // The call is made while the animator stands still, and the shown pose must stay as it was until
  // it is enabled again.
  both([](Animator& a) { a.CrossFade("Low", 0.3f); });
  run(6);
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "disabled");
  ExpectSamePose(nowAndThen->pose(), frozen, "disabled, against the pose when it stopped");
  both([](Animator& a) { a.SetEnabled(true); });
  // 9 frames are 0.15 s, short of the 0.3 s fade, so the check falls in the middle of it.
  run(9);
  ExpectSamePose(nowAndThen->pose(), everyFrame->pose(), "fading after it plays again");
  // Twins that both stood still would agree too; this rules that out.
  EXPECT_NE(nowAndThen->pose().localPositions, frozen.localPositions) << "it plays again";
  EXPECT_NE(shownBeforeTheSwitch.localPositions, frozen.localPositions)
      << "the fixture moves between the checks";
}

}  // namespace
}  // namespace engine::test
