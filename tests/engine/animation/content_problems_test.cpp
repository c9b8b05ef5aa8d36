/*
 * Checks how animation copes with broken content: each case damages one entry of a sound rig, clip
 * or controller and expects a single error line naming the asset file and the field, while the
 * animators carry on with the rest. A case pairs a function that spoils a fresh fixture with a
 * function that checks the outcome. The spoiling has to come before the scene spawns its
 * animators, so that they start on the damaged data. A second test covers an animator that has no
 * controller at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "animation_fixture.h"
#include "engine/scene/game_object.h"

namespace engine::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The cast is unchecked, so the element at index must really be a RigBone and index must lie
// within the rig's bones.
RigBone& BoneRecord(Rig& rig, size_t index) {
  return static_cast<RigBone&>(*rig.bones[index]);
}

// Idle is added first and the table relies on that: clips[0] is the clip reported as idle.json,
// states[0] is the state that loses its clip, and Idle is what plays when the default state is
// unknown.
ControllerFixture TwoStates() {
  ControllerFixture f;
  f.State("Idle", ClipBuilder("test/idle", 1, true)
                      .Rotation("LeftUpperArm", 0, Quat::AngleAxis(kPi / 4, Vec3::Right()))
                      .Build());
  f.State("Run", ClipBuilder("test/run", 1, true)
                     .Rotation("RightUpperArm", 0, Quat::AngleAxis(kPi / 4, Vec3::Right()))
                     .Build());
  return f;
}

// Each bad entry is reported once per asset, naming the file and the field, and play goes on
// with what is sound: two animators share the controller and keep running.
TEST(AnimationContent, BadEntriesAreReportedOnceWithFileAndFieldAndPlayGoesOn) {
  struct Case {
    const char* name;
    std::function<void(ControllerFixture&)> spoil;
    const char* expected;  // part of the one error line
    std::function<void(const Animator&)> check;
  };
  const Case cases[] = {
      {"bone with an unknown parent",
       [](ControllerFixture& f) { BoneRecord(*f.rig, 1).parent = "Torso"; },
       "assets/test/arm_rig.json: bones[1].parent: no bone \"Torso\"",
       [](const Animator& a) {
         // The bone became a root; the rest of the rig is intact.
         EXPECT_EQ(a.rig()->boneCount(), 7);
         // -1 stands for "no parent", as on any root bone.
         EXPECT_EQ(a.rig()->parents[1], -1);
       }},
      {"second bone with the same name",
       [](ControllerFixture& f) {
         // The sound rig has bones 0 to 6, so the appended one is bones[7] in the message. A count
         // that stays at 7 shows that the duplicate was left out.
         auto bone = std::make_unique<RigBone>();
         bone->name = "Root";
         f.rig->bones.push_back(std::move(bone));
       },
       "assets/test/arm_rig.json: bones[7].name: a second bone named \"Root\"",
       [](const Animator& a) { EXPECT_EQ(a.rig()->boneCount(), 7); }},
      {"limb that is not a parent-child chain",
       [](ControllerFixture& f) { f.rig->leftHand = "RightHand"; },
       "assets/test/arm_rig.json: leftHand: bone \"RightHand\" is not a child of \"LeftLowerArm\"",
       [](const Animator& a) {
         EXPECT_FALSE(a.rig()->chain(AvatarIKGoal::LeftHand).valid());
         EXPECT_TRUE(a.rig()->chain(AvatarIKGoal::RightHand).valid());
       }},
      {"key for a bone the rig lacks",
       [](ControllerFixture& f) {
         auto key = std::make_unique<RotationKey>();
         key->bone = "Tail";
         // The idle clip already holds one key, so this one is reported as keys[1].
         f.clips[0]->keys.push_back(std::move(key));
       },
       "assets/test/idle.json: keys[1].bone: the rig has no bone \"Tail\"",
       [](const Animator& a) {
         // The clip's sound key still plays.
         EXPECT_NEAR(QuatAngle(a.pose().localRotations[1], Quat::Identity()), kPi / 4, 1e-4f);
       }},
      {"unknown default state", [](ControllerFixture& f) { f.controller.defaultState = "Sleep"; },
       "assets/test/controller.json: defaultState: no state \"Sleep\"",
       [](const Animator& a) { EXPECT_EQ(a.currentState(), "Idle"); }},
      {"state without a clip",
       [](ControllerFixture& f) {
         static_cast<AnimatorState&>(*f.controller.states[0]).clip = nullptr;
       },
       "assets/test/controller.json: states[0].clip: missing",
       [](const Animator& a) {
         EXPECT_EQ(a.currentState(), "Idle");  // the state exists and shows the rest pose
         EXPECT_EQ(a.pose().localRotations[1], Quat::Identity());
       }},
      {"controller without a rig", [](ControllerFixture& f) { f.controller.rig = nullptr; },
       "assets/test/controller.json: rig: missing",
       [](const Animator& a) {
         EXPECT_EQ(a.rig(), nullptr);
         EXPECT_EQ(a.pose().boneCount(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerFixture f = TwoStates();
    c.spoil(f);
    // Created before the animators spawn, so that errors raised while they start are counted too.
    ErrorLog log;
    AnimatedScene scene;
    Animator* first = scene.Spawn(f.controller, "A");
    Animator* second = scene.Spawn(f.controller, "B");
    scene.Frames(2);
    // Runs before the cross-fades, because some checks expect Idle to be the current state.
    c.check(*second);
    // One fade has length 0 and the other 0.2, so both kinds run on the damaged content.
    first->CrossFade("Run", 0);
    second->CrossFade("Run", 0.2f);
    scene.Frames(20);
    // Counted after both animators have played and faded, so a report repeated per animator or per
    // frame fails here. The conditional avoids reading lines[0] of an empty log.
    ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_NE(log.lines[0].find(c.expected), std::string::npos) << log.lines[0];
  }
}

TEST(AnimationContent, CrossFadeWithoutAControllerIsReported) {
  ErrorLog log;
  AnimatedScene scene;
  GameObject* go = scene.runtime.activeScene().CreateObject("Bare");
  auto* animator = go->AddComponent<Animator>();
  scene.Frames(1);
  // Frames run before and after this call, yet the log must hold one line in total.
  animator->CrossFade("Run", 0.2f);
  scene.Frames(1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(
                "Animator on \"Bare\": controller: expected an animator controller, got none"),
            std::string::npos)
      << log.lines[0];
  EXPECT_EQ(animator->currentState(), "");
}

}  // namespace
}  // namespace engine::test
