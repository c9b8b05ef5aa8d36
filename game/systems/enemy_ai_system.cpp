#include "game/systems/enemy_ai_system.h"

#include <cmath>
#include <numbers>

#include "engine/animation/animator.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"

using RuvoUtility::ECSDefinition;
using RuvoUtility::Entity;
using RuvoUtility::EntityComponent;
using RuvoUtility::Singleton;

namespace {

constexpr float kTurnRadians = EnemyAiSystem::kSightTurnDegrees * std::numbers::pi_v<float> / 180;
const float kTurnCos = std::cos(kTurnRadians);
const float kTurnSin = std::sin(kTurnRadians);

// Turns a direction by one sweep step about world up: (0, 0, 1) goes to (sin, 0, cos).
engine::Vec3 TurnAboutUp(engine::Vec3 d) {
  return {d.x * kTurnCos + d.z * kTurnSin, d.y, d.z * kTurnCos - d.x * kTurnSin};
}

// The entity behaviour a sight ray met: on the object of the collider's body first (a body's
// colliders may sit on child objects), else on the collider's own object.
EntityComponent* HitEntityComponent(const engine::RaycastHit& hit) {
  if (hit.rigidbody != nullptr) {
    if (auto* ec = hit.rigidbody->gameObject()->GetComponent<EntityComponent>()) {
      return ec;
    }
  }
  engine::GameObject* object = hit.gameObject();
  return object != nullptr ? object->GetComponent<EntityComponent>() : nullptr;
}

}  // namespace

EnemyAiSystem::EnemyAiSystem(const GameSettings& _settings, Entity* _playerEntity)
    : settings(_settings),
      enemyGroup(Define::Group::EnemyGroup()),
      playerEntity(_playerEntity),
      layerMask(1 << Define::Layer::Player),
      physics_(engine::PhysicsWorld::Current()),
      events_(*Singleton::instance->gameEvent),
      gamePlayed_(events_.onGamePlayed.Subscribe(this, &EnemyAiSystem::OnGamePlayed)),
      gameCleared_(events_.onGameCleared.Subscribe(this, &EnemyAiSystem::OnGameCleared)),
      dropObj_(events_.onDropObj.Subscribe(this, &EnemyAiSystem::OnDropObj)) {}

void EnemyAiSystem::OnDestroy() {
  gamePlayed_.Reset();
  gameCleared_.Reset();
  dropObj_.Reset();
}

void EnemyAiSystem::OnGamePlayed() {
  gamePlayed_.Reset();
  isReady = true;
}

void EnemyAiSystem::OnUpdate(float deltaTime) {
  if (!isReady) {
    return;
  }
  const std::vector<Entity*>& slots = enemyGroup.groupEntities();
  // Removals raised here only empty slots, so the indexes still to visit stay valid.
  for (size_t i = slots.size(); i-- > 0;) {
    Entity* enemy = slots[i];
    if (enemy == nullptr) {
      continue;
    }
    EnemyComponent* e = enemy->GetComponent<EnemyComponent>();
    if (e->isDrop) {
      e->dropTime += deltaTime;
      // The removal takes the enemy out of this group, so it is raised once.
      if (e->dropTime > kRemoveAfterDrop) {
        events_.onRemoveEntity.Invoke(enemy);
        // By now it has fallen far below the ground; switching it off ends a free fall that
        // would otherwise go on for the rest of the level. Its pool only hands out enemies when
        // a level is placed, so the dropped copy is never given out again.
        enemy->gameObject->SetActive(false);
      }
    } else if (e->isFound) {
      e->agent->SetDestination(playerEntity->transform->position());
      if (EnemyKind* kind = enemy->GetComponent<EnemyKind>();
          kind != nullptr && kind->hopEvery > 0) {
        Hop(enemy, *kind, deltaTime);
      }
    } else {
      LookAroundEnemy(enemy);
    }
  }
}

void EnemyAiSystem::LookAroundEnemy(Entity* enemyEntity) {
  if (physics_ == nullptr) {
    return;  // no physics world: no ray meets anything
  }
  engine::Transform& body = *enemyEntity->transform;
  engine::Vec3 direction = body.forward();
  const EnemyKind* kind = enemyEntity->GetComponent<EnemyKind>();
  const float eyeLength = kind != nullptr && kind->eyeLen > 0 ? kind->eyeLen : settings.eyeLen;
  // The rays only look, so the enemy stands where it stood for all ten of them: one search of
  // the broadphase round its eyes serves the whole sweep, with the hits single rays would give.
  const engine::NearbyRays rays(*physics_, body.position() + engine::Vec3::Up() * kEyeHeight,
                                eyeLength, layerMask);
  if (rays.candidates() == 0) {
    return;  // nothing on the player's layer within sight: every ray would miss
  }
  for (int ray = 0; ray < kSightRays; ++ray) {
    engine::RaycastHit hit;
    if (rays.Raycast(direction, hit)) {
      EntityComponent* seen = HitEntityComponent(hit);
      if (seen == nullptr) {
        // Something on the player's layer that is no entity: the next ray looks the same way.
        continue;
      }
      if (ECSDefinition::IsGroup(seen->ToEntity(), Define::Group::PlayerGroup())) {
        enemyEntity->GetComponent<EnemyComponent>()->isFound = true;
        enemyEntity->GetComponent<CharacterComponent>()->animator->CrossFade(Define::Animation::Run,
                                                                             kCrossFade);
        events_.onEnemySpotted.Invoke(enemyEntity);
        return;
      }
    }
    direction = TurnAboutUp(direction);
  }
}

void EnemyAiSystem::Hop(Entity* enemy, EnemyKind& kind, float deltaTime) {
  engine::Transform& body = *enemy->GetComponent<CharacterComponent>()->animator->transform();
  if (!kind.airborne()) {
    kind.hopClock += deltaTime;
    if (kind.hopClock < kind.hopEvery) {
      return;
    }
    kind.hopClock = 0;
    kind.airTime = 0;
    events_.onEnemyHop.Invoke(enemy);
  }
  kind.airTime += deltaTime;
  if (kind.airTime >= kind.hopSeconds) {
    // Landed: from this frame on the holes take it again.
    kind.airTime = -1;
    body.SetLocalPosition({0, 0, 0});
    return;
  }
  // A parabola over the hop, highest halfway; only the body rises, so the agent keeps to the mesh.
  const float t = kind.airTime / kind.hopSeconds;
  body.SetLocalPosition({0, 4 * kind.hopHeight * t * (1 - t), 0});
}

void EnemyAiSystem::OnDropObj(Entity* entity) {
  if (!ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
    return;
  }
  EnemyComponent* e = entity->GetComponent<EnemyComponent>();
  e->isDrop = true;
  // From here on the body moves under the physics world alone.
  e->rb->SetKinematic(false);
  e->rb->SetConstraints(engine::RigidbodyConstraints::None);
  e->agent->SetEnabled(false);
  CharacterComponent* character = entity->GetComponent<CharacterComponent>();
  character->meshRenderer->SetMaterial(settings.nutralMat);
  character->animator->CrossFade(Define::Animation::Fall, kCrossFade);
}

void EnemyAiSystem::OnGameCleared(bool isResult) {
  gameCleared_.Reset();
  if (isResult) {
    return;
  }
  // A failed level: every enemy, falling ones included, runs; the ones still standing chase.
  const std::vector<Entity*>& slots = enemyGroup.groupEntities();
  for (Entity* enemy : slots) {
    if (enemy == nullptr) {
      continue;
    }
    enemy->GetComponent<CharacterComponent>()->animator->CrossFade(Define::Animation::Run,
                                                                   kCrossFade);
    enemy->GetComponent<EnemyComponent>()->isFound = true;
  }
}
