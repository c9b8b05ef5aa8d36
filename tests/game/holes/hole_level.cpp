/*
 * Builds a small running level around the hole system and gives tests the calls to fill it, open
 * holes and step time. Everything meets on the event table of the Singleton: the helpers raise
 * onAddEntity and onGenerateHole there, and the log subscribes to the same table, so it also
 * records the enemies and obstacles the tests add. Prepare has to run before StartLevel, which
 * reaches the table through Singleton::instance.
 */
#include "tests/game/holes/hole_level.h"

#include "engine/render/register_render_types.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/ecs/framework_types.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/hole_component.h"
#include "game/components/obstacle_component.h"
#include "game/game_types.h"

using RuvoUtility::Entity;
using RuvoUtility::EntityComponent;
using RuvoUtility::Singleton;

namespace holes_test {

ChannelLog::ChannelLog() {
  added.reserve(64);
  removed.reserve(64);
  // Drops need far more room than adds, because an obstacle that stays in the groups is dropped
  // again on every update.
  dropped.reserve(4096);
}

std::vector<engine::Vec3> SquareLoop(float x0, float z0, float size) {
  const float y = 0.4f;
  return {
      {x0, y, z0}, {x0 + size, y, z0}, {x0 + size, y, z0 + size}, {x0, y, z0 + size}, {x0, y, z0}};
}

void HoleLevel::SetUp() {
  Prepare();
  holeMaterial.shader = "hole";
  StartLevel(MakeHoleTemplate(), &holeMaterial);
}

void HoleLevel::Prepare() {
  engine::RegisterRenderTypes();
  RuvoUtility::RegisterFrameworkTypes();
  RegisterGameTypes();
  Singleton::Init();
  tweens = &engine::TweenRunner::Install(runtime);
}

void HoleLevel::StartLevel(EntityComponent* holeTemplate, engine::Material* material) {
  settings.holeEc = holeTemplate;
  settings.holeMat = material;
  pool = std::make_unique<RuvoUtility::ObjectPoolSystem>();
  holes = std::make_unique<HoleSystem>(settings);
  auto& events = *Singleton::instance->gameEvent;
  // The log subscribes last, so whatever the two constructors raise is not recorded.
  events.onAddEntity.AddListener(&log, &ChannelLog::OnAdd);
  events.onRemoveEntity.AddListener(&log, &ChannelLog::OnRemove);
  events.onDropObj.AddListener(&log, &ChannelLog::OnDrop);
  events.onDroppedSuccess.AddListener(&log, &ChannelLog::OnDroppedSuccess);
}

EntityComponent* HoleLevel::MakeHoleTemplate() {
  engine::GameObject* go = prefabs.CreateObject("Hole");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* ec = go->AddComponent<EntityComponent>();
  auto hole = std::make_unique<HoleComponent>();
  hole->meshFilter = filter;
  hole->meshRenderer = renderer;
  ec->components.push_back(std::move(hole));
  return ec;
}

Entity* HoleLevel::AddEntity(const char* name, engine::Vec3 position,
                             std::vector<std::unique_ptr<engine::Record>> records) {
  engine::GameObject* go = runtime.activeScene().CreateObject(name);
  go->transform().SetPosition(position);
  auto* ec = go->AddComponent<EntityComponent>();
  for (auto& record : records) {
    ec->components.push_back(std::move(record));
  }
  // Position and records are in place before the announcement, so a listener can already look up
  // the components.
  Entity* entity = ec->ToEntity();
  Singleton::instance->gameEvent->onAddEntity.Invoke(entity);
  return entity;
}

Entity* HoleLevel::AddEnemy(engine::Vec3 position) {
  std::vector<std::unique_ptr<engine::Record>> records;
  records.push_back(std::make_unique<CharacterComponent>());
  records.push_back(std::make_unique<EnemyComponent>());
  return AddEntity("Enemy", position, std::move(records));
}

Entity* HoleLevel::AddObstacle(engine::Vec3 position) {
  std::vector<std::unique_ptr<engine::Record>> records;
  records.push_back(std::make_unique<ObstacleComponent>());
  return AddEntity("Obstacle", position, std::move(records));
}

void HoleLevel::GenerateHole(const std::vector<engine::Vec3>& loop) {
  Singleton::instance->gameEvent->onGenerateHole.Invoke(loop);
}

// Searches from the newest entry and skips enemies and obstacles, so a hole followed by an enemy
// still yields the hole. A closed hole stays in the log and can be returned; null means none was
// ever announced.
Entity* HoleLevel::LastHole() const {
  for (auto it = log.added.rbegin(); it != log.added.rend(); ++it) {
    if ((*it)->GetComponent<HoleComponent>() != nullptr) {
      return *it;
    }
  }
  return nullptr;
}

// The hole system goes first, so a hole whose shrink ends in this frame gets one last update
// before it leaves.
void HoleLevel::Frame(float deltaTime) {
  holes->OnUpdate(deltaTime);
  runtime.RunFrame(deltaTime);
}

// Inactive objects count too, which includes the free copies of the pool.
int HoleLevel::CountObjects(const std::string& name) {
  int count = 0;
  for (const auto& go : runtime.activeScene().objects()) {
    count += go->name == name ? 1 : 0;
  }
  return count;
}

}  // namespace holes_test
