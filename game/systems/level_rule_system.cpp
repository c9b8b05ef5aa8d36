#include "game/systems/level_rule_system.h"

#include <string>

#include "engine/content/content_error.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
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
#include "game/components/level_component.h"
#include "game/components/obstacle_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"

using RuvoUtility::ECSDefinition;
using RuvoUtility::Entity;
using RuvoUtility::EntityComponent;
using RuvoUtility::Singleton;

LevelRuleSystem::LevelRuleSystem(const GameSettings& _settings, Entity* _levelEntity)
    : settings(_settings),
      levelEntity(_levelEntity),
      enemyGroup(Define::Group::EnemyGroup()),
      events_(*Singleton::instance->gameEvent) {
  CheckAuthoredData();
  const int64_t enemyKey = Define::Group::EnemyGroup();
  events_.onSetPool.Invoke(enemyKey, settings.enemyEc, kEnemyPoolSize);

  const engine::Transform& spawnPoints =
      *levelEntity->GetComponent<LevelComponent>()->enemiesParent;
  const int spawnCount = spawnPoints.childCount();
  spawnEnemyEntities.reserve(static_cast<size_t>(spawnCount));
  for (int i = 0; i < spawnCount; ++i) {
    Entity* enemy = Singleton::instance->gameModule->GetPoolEntity(enemyKey);
    // The navigation agent follows on its next step: it rejoins the mesh where code put it.
    enemy->transform->SetPosition(spawnPoints.GetChild(i)->position());
    enemy->GetComponent<CharacterComponent>()->meshRenderer->SetMaterial(settings.enemyMat);
    spawnEnemyEntities.push_back(enemy);
  }
  enemyCount = spawnCount;

  finishedLoad_ = events_.onFinishedLoad.Subscribe(this, &LevelRuleSystem::OnFinishedLoad);
  triggerEnter_ = events_.onTriggerEnter.Subscribe(this, &LevelRuleSystem::OnTriggerEnter);
  dropObj_ = events_.onDropObj.Subscribe(this, &LevelRuleSystem::OnDropObj);
}

void LevelRuleSystem::CheckAuthoredData() const {
  // The references are required fields, checked when the content was read; what is left is that
  // the templates carry the records the rules follow.
  const std::string settingsName =
      settings.assetPath.empty() ? "GameSettings" : "assets/" + settings.assetPath + ".json";
  Entity* enemy = settings.enemyEc->ToEntity();
  auto* character = enemy->GetComponent<CharacterComponent>();
  auto* enemyRecord = enemy->GetComponent<EnemyComponent>();
  if (character == nullptr || enemyRecord == nullptr) {
    // Named by the settings field that points here: the template itself may be any prefab.
    throw engine::ContentError(
        settingsName, "enemyEc",
        "expected an enemy template (an EntityComponent whose components "
        "include a CharacterComponent and an EnemyComponent), got the one at " +
            engine::FieldPlace(*settings.enemyEc).Text() + ", without " +
            (character == nullptr ? "a CharacterComponent" : "an EnemyComponent"));
  }

  auto* level = levelEntity->GetComponent<LevelComponent>();
  if (level == nullptr) {
    const auto* ec = levelEntity->gameObject->GetComponent<EntityComponent>();
    throw engine::ContentError(ec != nullptr ? engine::FieldPlace(*ec, "components")
                                             : engine::FieldPlace(*levelEntity->gameObject),
                               "expected a LevelComponent among them (a level template needs "
                               "one), got none");
  }
  const engine::Transform& obstacles = *level->ObstacleParent;
  for (int i = 0; i < obstacles.childCount(); ++i) {
    engine::GameObject& object = *obstacles.GetChild(i)->gameObject();
    auto* ec = object.GetComponent<EntityComponent>();
    if (ec == nullptr) {
      throw engine::ContentError(engine::FieldPlace(object, "components"),
                                 "expected an EntityComponent among them (an obstacle needs one), "
                                 "got none");
    }
    auto* obstacle = ec->ToEntity()->GetComponent<ObstacleComponent>();
    if (obstacle == nullptr) {
      throw engine::ContentError(engine::FieldPlace(*ec, "components"),
                                 "expected an ObstacleComponent among them (an obstacle needs "
                                 "one), got none");
    }
  }
}

void LevelRuleSystem::OnDestroy() {
  finishedLoad_.Reset();
  triggerEnter_.Reset();
  dropObj_.Reset();
}

void LevelRuleSystem::OnFinishedLoad() {
  finishedLoad_.Reset();
  for (Entity* enemy : spawnEnemyEntities) {
    events_.onAddEntity.Invoke(enemy);
  }
  const engine::Transform& obstacles = *levelEntity->GetComponent<LevelComponent>()->ObstacleParent;
  for (int i = 0; i < obstacles.childCount(); ++i) {
    Entity* obstacle =
        obstacles.GetChild(i)->gameObject()->GetComponent<EntityComponent>()->ToEntity();
    events_.onAddEntity.Invoke(obstacle);
  }
}

void LevelRuleSystem::OnTriggerEnter(Entity* entity, engine::Collider* other) {
  if (!ECSDefinition::IsGroup(entity, Define::Group::PlayerGroup())) {
    return;
  }
  auto* ec = other->gameObject()->GetComponent<EntityComponent>();
  if (ec != nullptr && ECSDefinition::IsGroup(ec->ToEntity(), Define::Group::EnemyGroup())) {
    isFinished = true;
  }
}

void LevelRuleSystem::OnUpdate(float deltaTime) {
  if (!isFinished) {
    return;
  }
  finishDelayTime += deltaTime;
  if (finishDelayTime >= kFailureDelay) {
    events_.onGameCleared.Invoke(false);
    isFinished = false;
  }
}

void LevelRuleSystem::OnDropObj(Entity* entity) {
  if (ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
    --enemyCount;
    if (enemyCount <= 0) {
      // Later drops are not counted; listeners subscribed before this one (the UI) hear this
      // drop after the clear has been handled.
      dropObj_.Reset();
      events_.onGameCleared.Invoke(true);
    }
  }
  if (ECSDefinition::IsGroup(entity, Define::Group::ObstacleGroup())) {
    ObstacleComponent* obstacle = entity->GetComponent<ObstacleComponent>();
    obstacle->navMeshObstacle->SetEnabled(false);
    obstacle->rb->SetKinematic(false);
    events_.onRemoveEntity.Invoke(entity);
  }
}
