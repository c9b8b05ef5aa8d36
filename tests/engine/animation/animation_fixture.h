/*
 * Builds small rigs, clips, controllers and a live scene in code, so that animation tests need no
 * asset files. ClipBuilder makes the clips, ControllerFixture owns them with their rig, and
 * AnimatedScene spawns animators that point at the fixture's controller and steps them by fixed
 * frames. These pointers do not own anything, so a fixture has to outlive the scene that uses it;
 * the tests declare it first for that reason of lifetime.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/rig.h"
#include "engine/scene/runtime.h"
#include "tests/support/error_log.h"

namespace engine::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A small rig: a root with one arm on each side, each arm two 0.3-long segments hanging down.
inline std::unique_ptr<Rig> MakeArmRig() {
  auto rig = std::make_unique<Rig>();
  rig->assetPath = "test/arm_rig";
  // Positions are relative to the parent. At rest the shoulders are at height 1 + 0.4 = 1.4 and
  // the hands at 1.4 - 0.6 = 0.8. Parents are added before their children.
  auto bone = [&](std::string name, std::string parent, Vec3 position) {
    auto b = std::make_unique<RigBone>();
    b->name = std::move(name);
    b->parent = std::move(parent);
    b->position = position;
    rig->bones.push_back(std::move(b));
  };
  bone("Root", "", {0, 1, 0});
  bone("LeftUpperArm", "Root", {-0.2f, 0.4f, 0});
  bone("LeftLowerArm", "LeftUpperArm", {0, -0.3f, 0});
  bone("LeftHand", "LeftLowerArm", {0, -0.3f, 0});
  bone("RightUpperArm", "Root", {0.2f, 0.4f, 0});
  bone("RightLowerArm", "RightUpperArm", {0, -0.3f, 0});
  bone("RightHand", "RightLowerArm", {0, -0.3f, 0});
  rig->leftUpperArm = "LeftUpperArm";
  rig->leftLowerArm = "LeftLowerArm";
  rig->leftHand = "LeftHand";
  rig->rightUpperArm = "RightUpperArm";
  rig->rightLowerArm = "RightLowerArm";
  rig->rightHand = "RightHand";
  return rig;
}

class ClipBuilder {
 public:
  ClipBuilder(std::string path, float length, bool loop)
      : clip_(std::make_unique<AnimationClip>()) {
    clip_->assetPath = std::move(path);
    clip_->length = length;
    clip_->loop = loop;
  }
  ClipBuilder& Rotation(std::string bone, float time, Quat rotation) {
    auto key = std::make_unique<RotationKey>();
    key->bone = std::move(bone);
    key->time = time;
    key->rotation = rotation;
    clip_->keys.push_back(std::move(key));
    return *this;
  }
  ClipBuilder& Position(std::string bone, float time, Vec3 position) {
    auto key = std::make_unique<PositionKey>();
    key->bone = std::move(bone);
    key->time = time;
    key->position = position;
    clip_->keys.push_back(std::move(key));
    return *this;
  }
  // Hands the clip over, so a builder can build once; after that it holds null.
  std::unique_ptr<AnimationClip> Build() { return std::move(clip_); }

 private:
  std::unique_ptr<AnimationClip> clip_;
};

// Owns a rig, clips and a controller over them, as the asset store would.
struct ControllerFixture {
  // The controller points into rig and clips. Both are held by unique_ptr, so their addresses stay
  // the same when the fixture is moved out of a function or the vector grows.
  std::unique_ptr<Rig> rig = MakeArmRig();
  std::vector<std::unique_ptr<AnimationClip>> clips;
  AnimatorController controller;

  ControllerFixture() {
    controller.assetPath = "test/controller";
    controller.rig = rig.get();
  }
  ControllerFixture& State(std::string name, std::unique_ptr<AnimationClip> clip, float speed = 1) {
    auto state = std::make_unique<AnimatorState>();
    state->name = std::move(name);
    // The plain pointer must be taken before clip is moved into the list below.
    state->clip = clip.get();
    state->speed = speed;
    clips.push_back(std::move(clip));
    controller.states.push_back(std::move(state));
    return *this;
  }
};

// A live runtime with the animation system installed.
struct AnimatedScene {
  Runtime runtime;
  // Members are initialised in the order they are declared, so runtime has to stay above this
  // line.
  AnimationSystem& system = AnimationSystem::Install(runtime);

  Animator* Spawn(AnimatorController& controller, const std::string& name = "Character") {
    // Fields are set before Awake, as when content is loaded.
    GameObject* go = runtime.activeScene().CreateObject(name);
    // AddComponent on an active object could wake the animator before it has its controller.
    go->SetActive(false);
    auto* animator = go->AddComponent<Animator>();
    animator->controller = &controller;
    go->SetActive(true);
    return animator;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime.RunFrame(kFrame);
    }
  }
};

using test_support::ErrorLog;

inline float QuatAngle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. For unit quaternions 90 degrees
  // apart, d is 0.707 and the result is 2 * pi / 4.
  float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
  // Rounding can push d just above 1, where acos would give NaN.
  return 2 * std::acos(std::min(1.0f, d));
}

}  // namespace engine::test
