#include "engine/animation/animator.h"

#include <string>

#include "engine/animation/animation_system.h"
#include "engine/animation/two_bone_ik.h"
#include "engine/core/log.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

namespace engine {

LT_REFLECT(Animator, "Animator",
           t.Field("controller", &Animator::controller)
               .Field("driveBoneObjects", &Animator::driveBoneObjects);)

namespace {

// Cross-fades end when this close to their duration, so that a 0.2 s fade over frames of
// 1/60 s ends on its 12th frame despite rounding.
constexpr float kFadeEndSlack = 1e-5f;

// The file a controller was read from, as the loader names it ("assets/animation/x.json").
std::string ControllerFile(const AnimatorController& controller) {
  return controller.assetPath.empty() ? std::string("a controller made by code")
                                      : "assets/" + controller.assetPath + ".json";
}

}  // namespace

// Unregister sets system_ to null, so this does nothing after OnDestroy; a system destroyed first
// also nulls the pointer, which lets either side go first.
Animator::~Animator() {
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

void Animator::Awake() {
  if (system_ == nullptr && Runtime::HasCurrent()) {
    if (auto* system = Runtime::Current().GetService<AnimationSystem>()) {
      system->Register(*this);
    }
  }
  // Binding runs even when no system was found, so the default state's first pose can be read
  // before any tick.
  EnsureBound();
}

void Animator::OnDestroy() {
  if (system_ != nullptr) {
    system_->Unregister(*this);
  }
}

bool Animator::EnsureBound() {
  if (controller == boundController_) {
    return binding_ != nullptr;
  }
  boundController_ = controller;
  binding_ = nullptr;
  state_ = -1;
  time_ = 0;
  fading_ = false;
  if (controller == nullptr) {
    pose_.Resize(0);
    return false;
  }
  const ControllerBinding& binding = controller->binding();
  if (!binding.usable()) {
    pose_.Resize(0);
    return false;
  }
  binding_ = &binding;
  int bones = binding.rig->boneCount();
  // Every buffer the frame uses is sized here, so that steady play allocates nothing.
  pose_.Resize(bones);
  fadeFrom_.Resize(bones);
  target_.Resize(bones);
  state_ = binding.defaultState;
  SampleState(state_, 0, pose_);
  pose_.UpdateModel(binding.rig->parents);
  poseStale_ = false;
  return true;
}

const RigBinding* Animator::rig() const {
  return binding_ != nullptr ? binding_->rig : nullptr;
}

std::string_view Animator::currentState() const {
  if (binding_ == nullptr || state_ < 0) {
    return {};
  }
  return binding_->states[static_cast<size_t>(state_)].name;
}

// Starts from the rest pose so that nothing from an earlier sample stays in `out`, and a state
// without a clip shows the rest pose. Model transforms still need UpdateModel afterwards.
void Animator::SampleState(int state, float time, Pose& out) const {
  const RigBinding& rig = *binding_->rig;
  out.localPositions = rig.restPose.localPositions;
  out.localRotations = rig.restPose.localRotations;
  binding_->states[static_cast<size_t>(state)].clip.Sample(time, out);
}

void Animator::CrossFade(std::string_view state, float seconds) {
  if (controller == nullptr) {
    Log::Error(ContentMessage(*this, "controller",
                              "expected an animator controller, got none; CrossFade(\"" +
                                  std::string(state) + "\") ignored"));
    return;
  }
  if (!EnsureBound()) {
    return;  // the controller's own problem was logged when it was bound
  }
  int index = binding_->FindState(state);
  if (index < 0) {
    Log::Error(ContentMessage(*this, "controller",
                              "expected a controller with a state \"" + std::string(state) +
                                  "\", got " + ControllerFile(*controller) + " without one"));
    return;
  }
  if (index == state_) {
    return;
  }
  // The pose faded from, or the one that shows until the next frame after a switch at once,
  // is the one of the state, time and fade about to be replaced.
  RefreshPose();
  state_ = index;
  time_ = 0;
  if (!(seconds > 0)) {
    fading_ = false;
    return;
  }
  // Same-sized buffers: these copies reuse the storage sized at binding.
  fadeFrom_.localPositions = pose_.localPositions;
  fadeFrom_.localRotations = pose_.localRotations;
  fading_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = seconds;
}

bool Animator::Advance(float deltaTime) {
  if (!EnsureBound()) {
    return false;
  }
  const ControllerBinding::State& state = binding_->states[static_cast<size_t>(state_)];
  time_ = state.clip.Advance(time_, deltaTime * state.speed);
  if (fading_) {
    fadeElapsed_ += deltaTime;
    if (fadeElapsed_ + kFadeEndSlack >= fadeDuration_) {
      fading_ = false;
    }
  }
  poseStale_ = true;
  return true;
}

void Animator::RefreshPose() const {
  if (!poseStale_ || binding_ == nullptr) {
    return;
  }
  poseStale_ = false;
  if (fading_) {
    SampleState(state_, time_, target_);
    BlendLocalPoses(fadeFrom_, target_, fadeElapsed_ / fadeDuration_, pose_);
  } else {
    SampleState(state_, time_, pose_);
  }
  pose_.UpdateModel(binding_->rig->parents);
}

void Animator::ApplyIK() {
  if (binding_ != nullptr && transform() != nullptr) {
    const RigBinding& rig = *binding_->rig;
    const Transform& self = *transform();
    Quat toModel = self.rotation().Inverse();
    for (int g = 0; g < kAvatarIKGoalCount; ++g) {
      const IKGoalState& goal = goals_[static_cast<size_t>(g)];
      const IKChain& chain = rig.chains[static_cast<size_t>(g)];
      if (!chain.valid() || (goal.positionWeight <= 0 && goal.rotationWeight <= 0)) {
        continue;
      }
      float rotationWeight = goal.hasRotation ? goal.rotationWeight : 0;
      RefreshPose();
      ApplyTwoBoneIK(pose_, rig.parents, chain, self.InverseTransformPoint(goal.position),
                     goal.positionWeight, toModel * goal.rotation, rotationWeight);
    }
  }
  goals_.fill(IKGoalState{});
  if (driveBoneObjects && binding_ != nullptr && transform() != nullptr) {
    PlaceBoneObjects(*transform());
  }
}

// Looked up by name every frame rather than cached, so that bone objects added or destroyed
// during play are never left dangling. Parents are placed before their children.
void Animator::PlaceBoneObjects(Transform& parent) {
  const RigBinding& rig = *binding_->rig;
  for (int i = 0; i < parent.childCount(); ++i) {
    Transform& child = *parent.GetChild(i);
    int bone = rig.FindBone(child.gameObject()->name);
    if (bone >= 0) {
      child.SetPosition(BoneWorldPosition(bone));
      child.SetRotation(BoneWorldRotation(bone));
    }
    // Descends into objects that match no bone too, so a bone object below a plain grouping object
    // is still placed.
    PlaceBoneObjects(child);
  }
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[static_cast<size_t>(goal)].positionWeight = Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[static_cast<size_t>(goal)].rotationWeight = Clamp01(weight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition) {
  goals_[static_cast<size_t>(goal)].position = worldPosition;
}

void Animator::SetIKRotation(AvatarIKGoal goal, Quat worldRotation) {
  IKGoalState& state = goals_[static_cast<size_t>(goal)];
  state.rotation = worldRotation;
  state.hasRotation = true;
}

Vec3 Animator::BoneWorldPosition(int bone) const {
  RefreshPose();
  Vec3 model = pose_.modelPositions.at(static_cast<size_t>(bone));
  return transform() != nullptr ? transform()->TransformPoint(model) : model;
}

Quat Animator::BoneWorldRotation(int bone) const {
  RefreshPose();
  Quat model = pose_.modelRotations.at(static_cast<size_t>(bone));
  return transform() != nullptr ? (transform()->rotation() * model).Normalized() : model;
}

}  // namespace engine
