/*
 * Checks how a clip, once bound to a rig, gives a pose for a time and how its playback time moves
 * on. Bind() ties the clip's bone names to the rig, Sample() writes the animated bones into a pose
 * supplied by the caller, and Advance() returns the new time without sampling. The clips are built
 * in code, so each expected value follows from a few keys.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include <numbers>

#include "animation_fixture.h"

namespace engine {
namespace {

using test::ClipBuilder;
using test::MakeArmRig;
using test::QuatAngle;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(AnimationClip, SamplesInterpolateBetweenKeysAndHoldOutsideThem) {
  auto rig = MakeArmRig();
  const RigBinding& binding = rig->binding();
  // Keys given out of order on purpose: binding sorts them by time.
  auto clip = ClipBuilder("test/swing", 2, false)
                  .Rotation("LeftUpperArm", 1.5f, Quat::AngleAxis(kPi / 2, Vec3::Right()))
                  .Rotation("LeftUpperArm", 0.5f, Quat::Identity())
                  .Position("Root", 0, {0, 1, 0})
                  .Position("Root", 2, {0, 3, 0})
                  .Build();
  BoundClip bound = BoundClip::Bind(*clip, binding);
  int arm = binding.FindBone("LeftUpperArm");
  int root = binding.FindBone("Root");
  int hand = binding.FindBone("LeftHand");

  struct Case {
    float time;
    float armAngle;  // radians from the rest rotation
    float rootY;
  };
  // The root's height is 1 + time. The arm's keys lie at 0.5 and 1.5, so time 1 is halfway and
  // gives 45 degrees, while times 0 and 2 hold the nearest key.
  const Case cases[] = {
      {0, 0, 1}, {0.5f, 0, 1.5f}, {1, kPi / 4, 2}, {1.5f, kPi / 2, 2.5f}, {2, kPi / 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // A fresh copy of the rest pose for each case keeps one sample from hiding what the next fails
    // to write.
    Pose pose = binding.restPose;
    bound.Sample(c.time, pose);
    EXPECT_NEAR(QuatAngle(pose.localRotations[static_cast<size_t>(arm)], Quat::Identity()),
                c.armAngle, 1e-4f);
    EXPECT_NEAR(pose.localPositions[static_cast<size_t>(root)].y, c.rootY, 1e-5f);
    // Bones the clip does not animate keep their rest transform.
    EXPECT_EQ(pose.localRotations[static_cast<size_t>(hand)], Quat::Identity());
  }
}

TEST(AnimationClip, AdvanceWrapsLoopingClipsAndHoldsOthersAtTheirEnds) {
  auto rig = MakeArmRig();
  struct Case {
    bool loop;
    float time;
    float delta;
    float expected;
  };
  // Looping wraps both ways on a length of 1: 0.1 - 0.3 = -0.2 becomes 0.8, and 0.5 + 2.25 = 2.75
  // becomes 0.75. Without looping, 1.2 stops at 1 and -0.2 at 0.
  const Case cases[] = {
      {true, 0.9f, 0.3f, 0.2f},  {true, 0.1f, -0.3f, 0.8f}, {true, 0.5f, 2.25f, 0.75f},
      {false, 0.9f, 0.3f, 1.0f}, {false, 0.1f, -0.3f, 0},   {false, 0.2f, 0.3f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "loop " << c.loop << " from " << c.time << " by " << c.delta);
    auto clip = ClipBuilder("test/c", 1, c.loop).Build();
    BoundClip bound = BoundClip::Bind(*clip, rig->binding());
    EXPECT_NEAR(bound.Advance(c.time, c.delta), c.expected, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
