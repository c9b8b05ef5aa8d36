// The animation content shipped with the game, read by the content loader and played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "animation_fixture.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"

namespace engine::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The variable lets a run point at another content folder. Unset, getenv returns null and the
// relative name "content" is used, which resolves against the working directory.
std::filesystem::path ContentRoot() {
  const char* root = std::getenv("LOOPTRAP_CONTENT");
  return root != nullptr ? root : "content";
}

class AuthoredAnimation : public testing::Test {
 protected:
  // The members below are constructed before SetUp runs, so the store exists first. Registration
  // still comes in time because assets are loaded only in the test bodies.
  void SetUp() override { RegisterAnimationTypes(); }

  AnimatorController& Controller(const char* path) {
    auto* controller = dynamic_cast<AnimatorController*>(store.LoadAsset(path));
    EXPECT_NE(controller, nullptr) << path;
    return *controller;
  }
  Vec3 Model(const Animator& a, const char* bone) {
    int index = a.rig()->FindBone(bone);
    EXPECT_GE(index, 0) << bone;
    return a.pose().modelPositions[static_cast<size_t>(index)];
  }

  // Members are destroyed in reverse order, so the log is built first and goes last, after both
  // the scene and the store.
  ErrorLog log;
  ContentStore store{ContentRoot()};  // outlives the scene, whose animators point into it
  AnimatedScene scene;
};

TEST_F(AuthoredAnimation, CharacterControllerHasTheFiveStatesAndBindsCleanly) {
  Animator* animator = scene.Spawn(Controller("animation/character_controller"));
  scene.Frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
  // Each fade starts from the state before it, and ending on "Idle" also covers the way back to
  // the starting state.
  for (const char* state : {"Run", "Walk", "Fall", "Death", "Idle"}) {
    animator->CrossFade(state, 0.2f);
    // Fifteen frames at 60 per second are 0.25 s, just past the 0.2 s fade.
    scene.Frames(15);
    EXPECT_EQ(animator->currentState(), state);
  }
  for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot,
                            AvatarIKGoal::RightFoot}) {
    EXPECT_TRUE(animator->rig()->chain(goal).valid());
  }
  // The streamed message is evaluated only when the check fails, so lines[0] is never read from an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST_F(AuthoredAnimation, RunSwingsArmsAndLegsInOppositePhase) {
  Animator* animator = scene.Spawn(Controller("animation/character_controller"));
  // A fade of zero switches at once, so no sample below is mixed with Idle.
  animator->CrossFade("Run", 0);
  float minLeft = 1e9f, maxLeft = -1e9f, minFoot = 1e9f, maxFoot = -1e9f;
  for (int frame = 0; frame < 36; ++frame) {  // one 0.6 s cycle
    scene.Frames(1);
    Vec3 left = Model(*animator, "LeftHand");
    Vec3 right = Model(*animator, "RightHand");
    Vec3 foot = Model(*animator, "LeftFoot");
    minLeft = std::min(minLeft, left.z);
    maxLeft = std::max(maxLeft, left.z);
    minFoot = std::min(minFoot, foot.z);
    maxFoot = std::max(maxFoot, foot.z);
    // The hands swing against each other, and each against the foot of its side.
    if (std::fabs(left.z - right.z) > 0.1f) {
      // Comparing the two booleans with NE acts as an exclusive or: when the left hand is ahead,
      // the left foot must be behind. The 0.1 threshold skips frames where the hands pass each
      // other.
      EXPECT_NE(left.z > right.z, foot.z > Model(*animator, "RightFoot").z) << frame;
    }
  }
  EXPECT_GT(maxLeft - minLeft, 0.2f);
  EXPECT_GT(maxFoot - minFoot, 0.2f);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST_F(AuthoredAnimation, FallRaisesTheArmsAndDeathLaysTheBodyDown) {
  Animator* faller = scene.Spawn(Controller("animation/character_controller"), "Enemy");
  Animator* dying = scene.Spawn(Controller("animation/character_controller"), "Player");
  scene.Frames(1);
  // Read after one frame and before the fade, as the yardstick for the lying head.
  float standingHead = Model(*dying, "Head").y;
  faller->CrossFade("Fall", 0.2f);
  dying->CrossFade("Death", 0.2f);
  scene.Frames(90);
  // The arms point up: the hands well above the shoulders.
  EXPECT_GT(Model(*faller, "LeftHand").y, Model(*faller, "LeftUpperArm").y + 0.2f);
  EXPECT_GT(Model(*faller, "RightHand").y, Model(*faller, "RightUpperArm").y + 0.2f);
  // On its back: the head near the ground and behind the feet.
  Vec3 deadHead = Model(*dying, "Head");
  EXPECT_LT(deadHead.y, 0.3f * standingHead);
  EXPECT_LT(deadHead.z, Model(*dying, "LeftFoot").z - 0.5f);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST_F(AuthoredAnimation, CutterSpinsWhileItsAnimatorIsEnabled) {
  Animator* cutter = scene.Spawn(Controller("animation/cutter_controller"), "Cutter");
  cutter->SetEnabled(false);
  scene.Frames(10);
  // If time ran on while disabled, the next reading would show 16 frames of turning, 240 degrees,
  // instead of six frames at 15 degrees each.
  int blade = cutter->rig()->FindBone("Blade");
  Quat still = cutter->pose().modelRotations[static_cast<size_t>(blade)];
  cutter->SetEnabled(true);
  scene.Frames(6);  // 0.1 s: a quarter turn about the vertical
  Quat turned = cutter->pose().modelRotations[static_cast<size_t>(blade)];
  EXPECT_NEAR(QuatAngle(still, turned), kPi / 2, 1e-3f);
  // The y part of a unit quaternion is axis.y times the sine of half the angle. A quarter turn
  // gives sin(45°), about 0.707, only if the axis is vertical; fabs accepts either direction.
  EXPECT_NEAR(std::fabs((turned * still.Inverse()).y), std::sin(kPi / 4), 1e-3f);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

}  // namespace
}  // namespace engine::test
