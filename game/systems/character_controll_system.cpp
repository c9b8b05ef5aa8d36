#include "game/systems/character_controll_system.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/cutter_component.h"
#include "game/components/ik_component.h"
#include "game/components/level_component.h"
#include "game/components/line_component.h"
#include "game/components/player_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"
#include "game/geometry/trail_loop.h"

using engine::AvatarIKGoal;
using engine::Vec3;
using RuvoUtility::ECSDefinition;
using RuvoUtility::Entity;
using RuvoUtility::EntityComponent;

namespace {

constexpr float kSampleSpacing = 0.2f;  // world units a new trail point must be beyond the last
constexpr float kTrailHeight = 0.1f;    // trail points float this far above the character's feet
constexpr float kProbeHeight = 0.5f;    // the blocking probe starts this high above the feet
constexpr float kProbeLength = 1.25f;   // world units
constexpr float kCrossFadeSeconds = 0.2f;
constexpr float kGaugeStep = 0.41f;  // "_Range" per drop
constexpr const char* kRange = "_Range";
constexpr float kSpecialLen = 2;

// Points the trail can hold: they are more than kSampleSpacing apart and the length limit (at
// most twice lineMaxLen) drops the oldest one as soon as it is exceeded, so the trail stays
// within limit / spacing + 2 points. The margin covers rounding; the cap keeps an absurd
// authored length from reserving without bound (the vector still grows if ever needed).
std::size_t TrailCapacity(float lineMaxLen) {
  constexpr std::size_t kMargin = 8;
  constexpr float kMaxReserved = 1 << 16;
  const float points = lineMaxLen * kSpecialLen / kSampleSpacing;
  if (!(points > 0)) {
    return kMargin;
  }
  return static_cast<std::size_t>(std::min(points, kMaxReserved)) + kMargin;
}

float TrailLength(const std::vector<Vec3>& trail) {
  float length = 0;
  for (std::size_t i = 1; i < trail.size(); ++i) {
    length += engine::Distance(trail[i - 1], trail[i]);
  }
  return length;
}

// The records this system follows every frame come from authored data; a missing one is a
// content problem, reported once here at the list where the record belongs instead of failing
// in play. (The references inside them are required fields, checked when the content was read.)
class AuthoringCheck {
 public:
  // `list`: the EntityComponent field that holds the records ("components").
  AuthoringCheck(const Entity* entity, const char* list) {
    const engine::GameObject* object = entity != nullptr ? entity->gameObject : nullptr;
    const auto* ec = object != nullptr ? object->GetComponent<EntityComponent>() : nullptr;
    place_ = ec != nullptr       ? engine::FieldPlace(*ec, list)
             : object != nullptr ? engine::FieldPlace(*object, list)
                                 : engine::ContentPlace{"content", list};
  }
  template <class T>
  T* Require(T* reference, const char* type) const {
    if (reference == nullptr) {
      throw engine::ContentError(place_,
                                 std::string("expected a ") + type + " among them, got none");
    }
    return reference;
  }

 private:
  engine::ContentPlace place_;
};

}  // namespace

CharacterControllSystem::CharacterControllSystem(Entity* _playerEntity,
                                                 const GameSettings& _settings,
                                                 Entity* _levelEntity)
    : playerEntity(_playerEntity),
      settings(_settings),
      layerMask(1 << Define::Layer::Obstacle),
      specialLen(1) {
  walkedPosies.reserve(TrailCapacity(settings.lineMaxLen));

  const AuthoringCheck entityCheck(playerEntity, "components");
  player_ = entityCheck.Require(playerEntity->GetComponent<PlayerComponent>(), "PlayerComponent");
  line_ = entityCheck.Require(playerEntity->GetComponent<LineComponent>(), "LineComponent")
              ->lineRenderer;
  animator_ =
      entityCheck.Require(playerEntity->GetComponent<CharacterComponent>(), "CharacterComponent")
          ->animator;
  ik_ = AuthoringCheck(playerEntity, "monoBehaviorComponents")
            .Require(playerEntity->GetComponent<IKComponent>(), "IKComponent");
  auto* level = AuthoringCheck(_levelEntity, "components")
                    .Require(_levelEntity->GetComponent<LevelComponent>(), "LevelComponent");
  // Building the cutter's entity announces nothing; it is checked before anything changes.
  cutterEntity = player_->cutterEc->ToEntity();
  cutter_ = AuthoringCheck(cutterEntity, "components")
                .Require(cutterEntity->GetComponent<CutterComponent>(), "CutterComponent");

  line_->SetMaterial(settings.lineMat);
  playerEntity->transform->SetPosition(level->playerStart->position());
  player_->cutterMat->SetFloat(kRange, 0);

  cutter_->animator->SetEnabled(false);

  // The start point, without the trail's raise: the trail is never empty.
  walkedPosies.push_back(playerEntity->transform->position());

  RuvoUtility::GameEvent& events = *RuvoUtility::Singleton::instance->gameEvent;
  subscriptions_.Add(
      events.onOneTouchBegin.Subscribe(this, &CharacterControllSystem::OnTouchBegin));
  subscriptions_.Add(events.onOneTouchMove.Subscribe(this, &CharacterControllSystem::OnTouchMove));
  subscriptions_.Add(events.onOneTouchEnded.Subscribe(this, &CharacterControllSystem::OnTouchEnd));
  subscriptions_.Add(events.onAnimatorIK.Subscribe(this, &CharacterControllSystem::OnAnimatorIK));
  subscriptions_.Add(
      events.onTriggerEnter.Subscribe(this, &CharacterControllSystem::OnTriggerEnter));
  subscriptions_.Add(events.onGameCleared.Subscribe(this, &CharacterControllSystem::OnGameCleared));
  subscriptions_.Add(
      events.onDroppedSuccess.Subscribe(this, &CharacterControllSystem::OnDroppedSuccess));
}

void CharacterControllSystem::OnUpdate(float deltaTime) {
  if (isReady) {
    UpdateCharacter(deltaTime);
  }
}

void CharacterControllSystem::OnDestroy() {
  RemoveAllEvent();
}

void CharacterControllSystem::RemoveAllEvent() {
  subscriptions_.Clear();
}

void CharacterControllSystem::UpdateCharacter(float deltaTime) {
  engine::Transform& body = *playerEntity->transform;

  // The probe looks along the heading from before this step's turn, so a turn away from an
  // obstacle frees the character one step later.
  const Vec3 origin = body.position() + Vec3{0, kProbeHeight, 0};
  const Vec3 probeDir = body.forward();

  // Turning toward the zero vector keeps the heading.
  body.SetForward(engine::RotateTowards(probeDir, forwardDir, settings.rotateSpeed * deltaTime));

  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, probeDir, hit, kProbeLength, layerMask)) {
    body.SetPosition(body.position() + body.forward() * deltaTime * settings.playerMoveSpeed);
  }

  const Vec3 sample = body.position() + Vec3{0, kTrailHeight, 0};
  if (!(engine::Distance(walkedPosies.back(), sample) > kSampleSpacing)) {
    return;
  }
  walkedPosies.push_back(sample);
  // One point per sample at most: a trail that is still too long shrinks over later samples.
  if (TrailLength(walkedPosies) > settings.lineMaxLen * specialLen) {
    walkedPosies.erase(walkedPosies.begin());
  }

  const int count = static_cast<int>(walkedPosies.size());
  line_->SetPositionCount(count);
  line_->SetPositions(walkedPosies.data(), count);

  if (IsCross() && player_->specialCutGauge >= PlayerComponent::kGaugeFull) {
    // The special cut is spent on this loop, whose hole was raised with the long trail. The
    // line shows the fresh trail from the next sample on.
    player_->specialCutGauge = 0;
    specialLen = 1;
    player_->cutterMat->SetFloat(kRange, 0);
    player_->specialCutEff->Stop();
    line_->SetMaterial(settings.lineMat);
    ResetTrail(sample);
  }
}

bool CharacterControllSystem::IsCross() {
  // A fresh list for every loop: the listeners may keep it.
  std::vector<Vec3> holePoints;
  if (!FindTrailLoop(walkedPosies, holePoints)) {
    return false;
  }
  engine::Log::Info("Cross");
  RuvoUtility::Singleton::instance->gameEvent->onGenerateHole.Invoke(holePoints);
  return true;
}

void CharacterControllSystem::OnTouchBegin(Vec3 touch) {
  prevTouchPos = touch;
  animator_->CrossFade(Define::Animation::Run, kCrossFadeSeconds);
  cutter_->animator->SetEnabled(true);
  isReady = true;
}

void CharacterControllSystem::OnTouchMove(Vec3 touch) {
  // The direction of the finger's last step, whatever its size; screen up is world +z.
  const Vec3 step = (touch - prevTouchPos).Normalized();
  forwardDir = {step.x, 0, step.y};
  prevTouchPos = touch;
}

void CharacterControllSystem::OnTouchEnd(Vec3 /*touch*/) {
  isReady = false;
  animator_->CrossFade(Define::Animation::Idle, kCrossFadeSeconds);
  cutter_->animator->SetEnabled(false);
}

void CharacterControllSystem::OnAnimatorIK(Entity* entity) {
  if (entity == playerEntity) {
    SetAnimatorIK(1);
  }
}

void CharacterControllSystem::SetAnimatorIK(float weight) {
  animator_->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
  animator_->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
  animator_->SetIKRotationWeight(AvatarIKGoal::LeftHand, weight);
  animator_->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
  animator_->SetIKPosition(AvatarIKGoal::LeftHand, ik_->leftHandAnchor->position());
  animator_->SetIKPosition(AvatarIKGoal::RightHand, ik_->rightHandAnchor->position());
}

void CharacterControllSystem::OnTriggerEnter(Entity* entity, engine::Collider* other) {
  if (entity == nullptr || !ECSDefinition::IsGroup(entity, Define::Group::PlayerGroup())) {
    return;
  }
  if (other == nullptr) {
    return;
  }
  auto* otherEc = other->gameObject()->GetComponent<EntityComponent>();
  if (otherEc == nullptr ||
      !ECSDefinition::IsGroup(otherEc->ToEntity(), Define::Group::EnemyGroup())) {
    return;
  }
  OnGameCleared(false);
  SetAnimatorIK(0);
  animator_->CrossFade(Define::Animation::Death, kCrossFadeSeconds);
  // The cutter drops out of the hands and falls under physics.
  cutter_->animator->SetEnabled(false);
  cutter_->boxCollider->SetTrigger(false);
  cutter_->rb->SetKinematic(false);
}

void CharacterControllSystem::OnGameCleared(bool isResult) {
  isReady = false;
  if (isResult) {
    animator_->CrossFade(Define::Animation::Idle, kCrossFadeSeconds);
  }
  RemoveAllEvent();
}

void CharacterControllSystem::OnDroppedSuccess() {
  player_->specialCutGauge += 1;
  player_->cutterMat->SetFloat(kRange, static_cast<float>(player_->specialCutGauge) * kGaugeStep);
  if (player_->specialCutGauge >= PlayerComponent::kGaugeFull) {
    // The trail restarts one unit ahead of the character, twice as long until the next loop.
    engine::Transform& body = *playerEntity->transform;
    ResetTrail(body.position() + Vec3{0, kTrailHeight, 0} + body.forward());
    player_->specialCutEff->Play();
    line_->SetMaterial(settings.specialLineMat);
    specialLen = kSpecialLen;
  }
}

void CharacterControllSystem::ResetTrail(Vec3 point) {
  // clear keeps the capacity reserved at construction.
  walkedPosies.clear();
  walkedPosies.push_back(point);
}
