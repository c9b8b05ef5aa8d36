/*
 * Sets up a level's enemies and decides when the level is won or lost. Construction checks the
 * authored data, asks for the enemy pools, places one enemy per spawn point and then starts
 * listening; the enemies and obstacles are announced once loading has finished. From then on each
 * dropped enemy lowers a count whose end wins the level, while the character touching an enemy
 * sets a flag that the frame update turns into a failure after a delay. Both outcomes go out
 * through onGameCleared.
 */
#include "game/systems/level_rule_system.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/content/content_error.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/enemy_spawn.h"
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
  // Comes first because the code below and OnFinishedLoad dereference these components without
  // testing them; a throw here also happens before any pool is requested.
  CheckAuthoredData();
  // The default template's pool first and at its full size, as a level without kinds has it;
  // then one pool per further template, in the order the spawn points name them.
  events_.onSetPool.Invoke(Define::Group::EnemyGroup(), settings.enemyEc, kEnemyPoolSize);
  const engine::Transform& spawnPoints =
      *levelEntity->GetComponent<LevelComponent>()->enemiesParent;
  const int spawnCount = spawnPoints.childCount();
  const std::vector<KindPool> pools = KindPools(spawnPoints);
  for (const KindPool& pool : pools) {
    events_.onSetPool.Invoke(pool.key, pool.enemy, pool.count);
  }
  // The pool key for a template. The settings' own template is never listed in pools, so it falls
  // through to the plain group key.
  const auto keyOf = [&](EntityComponent* enemy) {
    for (const KindPool& pool : pools) {
      if (pool.enemy == enemy) {
        return pool.key;
      }
    }
    return Define::Group::EnemyGroup();
  };

  spawnEnemyEntities.reserve(static_cast<size_t>(spawnCount));
  for (int i = 0; i < spawnCount; ++i) {
    const engine::Transform& spawn = *spawnPoints.GetChild(i);
    // Uses the same TemplateOf as KindPools, so every key asked for here has had its pool set
    // above, with one entity counted for each spawn point that names the kind.
    Entity* enemy = Singleton::instance->gameModule->GetPoolEntity(keyOf(TemplateOf(spawn)));
    // The navigation agent follows on its next step: it rejoins the mesh where code put it.
    enemy->transform->SetPosition(spawn.position());
    const EnemyKind* kind = enemy->GetComponent<EnemyKind>();
    // A kind's own body material wins over the one in the settings.
    enemy->GetComponent<CharacterComponent>()->meshRenderer->SetMaterial(
        kind != nullptr && kind->bodyMat != nullptr ? kind->bodyMat : settings.enemyMat);
    // Kept until OnFinishedLoad, which announces them.
    spawnEnemyEntities.push_back(enemy);
  }
  // Counts down in OnDropObj, one for each dropped enemy.
  enemyCount = spawnCount;

  finishedLoad_ = events_.onFinishedLoad.Subscribe(this, &LevelRuleSystem::OnFinishedLoad);
  triggerEnter_ = events_.onTriggerEnter.Subscribe(this, &LevelRuleSystem::OnTriggerEnter);
  dropObj_ = events_.onDropObj.Subscribe(this, &LevelRuleSystem::OnDropObj);
}

// `from` is the field that refers to the template, so the error points at the reference, while the
// message adds where the template itself lies. If both components are missing, the
// CharacterComponent is named.
void LevelRuleSystem::CheckEnemyTemplate(EntityComponent& enemyEc, engine::ContentPlace from) {
  Entity* enemy = enemyEc.ToEntity();
  const bool character = enemy->GetComponent<CharacterComponent>() != nullptr;
  if (character && enemy->GetComponent<EnemyComponent>() != nullptr) {
    CheckKindSound(enemyEc);
    return;
  }
  const std::string problem =
      "expected an enemy template (an EntityComponent whose components include a "
      "CharacterComponent and an EnemyComponent), got the one at " +
      engine::FieldPlace(enemyEc).Text() + ", without " +
      (!character ? "a CharacterComponent" : "an EnemyComponent");
  throw engine::ContentError(std::move(from), problem);
}

// Returns quietly when there is nothing to look up: no kind, no sound named, or no content source
// in the runtime.
void LevelRuleSystem::CheckKindSound(EntityComponent& enemyEc) {
  const EnemyKind* kind = enemyEc.ToEntity()->GetComponent<EnemyKind>();
  engine::ContentSource* content = engine::Runtime::Current().content();
  if (kind == nullptr || kind->sound.empty() || content == nullptr) {
    return;
  }
  // Read now, as the level is placed, so that a kind's missing cry stops the start (and
  // --validate) with the field that names it rather than when the kind first spots someone.
  try {
    // A bad name can show in two ways, as a thrown ContentError or as a null asset; both end as an
    // error on the template's components field.
    if (content->LoadAsset(kind->sound) != nullptr) {
      return;
    }
  } catch (const engine::ContentError& error) {
    throw engine::ContentError(engine::FieldPlace(enemyEc, "components"),
                               "EnemyKind.sound \"" + kind->sound + "\": " + error.what());
  }
  // Thrown outside the try block, so the handler above does not catch it and wrap it a second
  // time.
  throw engine::ContentError(engine::FieldPlace(enemyEc, "components"),
                             "EnemyKind.sound: expected a SoundEffect asset, got \"" + kind->sound +
                                 "\", which is no asset");
}

// A spawn point without an EnemySpawn, or whose EnemySpawn names no enemy, gets the settings'
// template.
EntityComponent* LevelRuleSystem::TemplateOf(const engine::Transform& spawn) const {
  const auto* named = spawn.gameObject()->GetComponent<EnemySpawn>();
  return named != nullptr && named->enemy != nullptr ? named->enemy : settings.enemyEc;
}

// One entry per further template, in order of first appearance: spawn points using A, the default,
// B and A give A with count 2 and B with count 1.
std::vector<LevelRuleSystem::KindPool> LevelRuleSystem::KindPools(
    const engine::Transform& spawnPoints) const {
  std::vector<KindPool> pools;
  for (int i = 0; i < spawnPoints.childCount(); ++i) {
    EntityComponent* enemy = TemplateOf(*spawnPoints.GetChild(i));
    // These spawn points draw on the default pool, which the constructor requests by itself.
    if (enemy == settings.enemyEc) {
      continue;
    }
    auto pool = std::find_if(pools.begin(), pools.end(),
                             [enemy](const KindPool& p) { return p.enemy == enemy; });
    if (pool == pools.end()) {
      // Keys above the group masks' 32 bits: the default pool keeps its own key.
      const int64_t key =
          Define::Group::EnemyGroup() + (static_cast<int64_t>(pools.size() + 1) << 32);
      // The size was read before this push, so the first kind's key is the group value plus 1 <<
      // 32 and the second's plus 2 << 32. The count starts at 0 because the increment below also
      // runs for a new entry.
      pools.push_back({key, enemy, 0});
      // push_back may move the elements, so the old iterator cannot be used.
      pool = pools.end() - 1;
    }
    ++pool->count;
  }
  return pools;
}

// Stops at the first problem by throwing: the settings' template, then the level record, the
// templates named by spawn points and last the obstacles.
void LevelRuleSystem::CheckAuthoredData() const {
  // The references are required fields, checked when the content was read; what is left is that
  // the templates carry the records the rules follow.
  const std::string settingsName =
      settings.assetPath.empty() ? "GameSettings" : "assets/" + settings.assetPath + ".json";
  // Named by the field that points at the template: the template itself may be any prefab.
  CheckEnemyTemplate(*settings.enemyEc, {settingsName, "enemyEc"});

  auto* level = levelEntity->GetComponent<LevelComponent>();
  if (level == nullptr) {
    const auto* ec = levelEntity->gameObject->GetComponent<EntityComponent>();
    throw engine::ContentError(ec != nullptr ? engine::FieldPlace(*ec, "components")
                                             : engine::FieldPlace(*levelEntity->gameObject),
                               "expected a LevelComponent among them (a level template needs "
                               "one), got none");
  }
  const engine::Transform& spawnPoints = *level->enemiesParent;
  for (int i = 0; i < spawnPoints.childCount(); ++i) {
    const auto* named = spawnPoints.GetChild(i)->gameObject()->GetComponent<EnemySpawn>();
    // A spawn point that names nothing uses the settings' template, which has been checked above.
    if (named != nullptr && named->enemy != nullptr) {
      CheckEnemyTemplate(*named->enemy, engine::FieldPlace(*named, "enemy"));
    }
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
    // OnDropObj uses this component without a test when the obstacle falls.
    auto* obstacle = ec->ToEntity()->GetComponent<ObstacleComponent>();
    if (obstacle == nullptr) {
      throw engine::ContentError(engine::FieldPlace(*ec, "components"),
                                 "expected an ObstacleComponent among them (an obstacle needs "
                                 "one), got none");
    }
  }
}

// finishedLoad_ and dropObj_ may have been reset earlier by their own listeners, so a second Reset
// must be harmless.
void LevelRuleSystem::OnDestroy() {
  finishedLoad_.Reset();
  triggerEnter_.Reset();
  dropObj_.Reset();
}

void LevelRuleSystem::OnFinishedLoad() {
  // Reset before anything is announced: the entities must be added once, even if the event is
  // raised again.
  finishedLoad_.Reset();
  // Announced here and not in the constructor, so that listeners subscribed in between hear of
  // these entities too.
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
  // Looks on the collider's own object, not on its parents: a collider on a child without an
  // EntityComponent does not count as an enemy.
  auto* ec = other->gameObject()->GetComponent<EntityComponent>();
  if (ec != nullptr && ECSDefinition::IsGroup(ec->ToEntity(), Define::Group::EnemyGroup())) {
    // Just marks the failure. Further touches during the delay set the same flag and do not
    // restart the clock.
    isFinished = true;
  }
}

void LevelRuleSystem::OnUpdate(float deltaTime) {
  if (!isFinished) {
    return;
  }
  // Time adds up only while the flag is set, and the failure goes out on the first frame that
  // reaches kFailureDelay, so it can come a little later than the exact delay.
  finishDelayTime += deltaTime;
  if (finishDelayTime >= kFailureDelay) {
    events_.onGameCleared.Invoke(false);
    isFinished = false;
  }
}

void LevelRuleSystem::OnDropObj(Entity* entity) {
  if (ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
    // Relies on one onDropObj per enemy; HoleSystem ensures it by setting isDrop before it raises
    // the event. With three spawn points the count goes 2, 1, 0 and the third drop wins the level.
    --enemyCount;
    if (enemyCount <= 0) {
      // Later drops are not counted; listeners subscribed before this one (the UI) hear this
      // drop after the clear has been handled.
      dropObj_.Reset();
      events_.onGameCleared.Invoke(true);
    }
  }
  // A dropped enemy is not removed from the groups here: EnemyAiSystem does that some seconds into
  // the fall. An obstacle is handled completely in this branch.
  if (ECSDefinition::IsGroup(entity, Define::Group::ObstacleGroup())) {
    ObstacleComponent* obstacle = entity->GetComponent<ObstacleComponent>();
    // The obstacle stops blocking navigation where it stood, and its body is handed to the physics
    // so that it can fall.
    obstacle->navMeshObstacle->SetEnabled(false);
    obstacle->rb->SetKinematic(false);
    // Must happen on the drop itself: HoleSystem keeps no mark on obstacles, so one left in the
    // group would be dropped again on the next frame while it is still inside the outline.
    events_.onRemoveEntity.Invoke(entity);
  }
}
