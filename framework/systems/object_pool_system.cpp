#include "framework/systems/object_pool_system.h"

#include <stdexcept>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/systems/singleton.h"

namespace RuvoUtility {
namespace {

// Copies go into the running scene; without a runtime (tools, tests) next to the template.
EntityComponent* CloneTemplate(const engine::GameObject& source) {
  engine::Scene& scene =
      engine::Runtime::HasCurrent() ? engine::Runtime::Current().activeScene() : source.scene();
  engine::GameObject* copy = scene.Instantiate(source);
  return copy->GetComponent<EntityComponent>();
}

}  // namespace

struct ObjectPoolSystem::PoolHandle {
  ObjectPoolSystem* pool;
  Entity* operator()(int64_t bit) const { return pool->GetPoolEntity(bit); }
};

ObjectPoolSystem::ObjectPoolSystem() : module_(Singleton::instance->gameModule.get()) {
  setPool_ =
      Singleton::instance->gameEvent->onSetPool.Subscribe(this, &ObjectPoolSystem::SetPoolEntity);
  module_->GetPoolEntity = PoolHandle{this};
}

ObjectPoolSystem::~ObjectPoolSystem() {
  // Withdraw the published entry only if it still leads here and its table is still current.
  if (Singleton::instance != nullptr && Singleton::instance->gameModule.get() == module_) {
    auto* handle = module_->GetPoolEntity.target<PoolHandle>();
    if (handle != nullptr && handle->pool == this) {
      module_->GetPoolEntity = nullptr;
    }
  }
}

void ObjectPoolSystem::OnDestroy() {
  setPool_.Reset();
}

void ObjectPoolSystem::SetPoolEntity(int64_t bit, EntityComponent* ec, int32_t count) {
  if (ec == nullptr) {
    throw std::invalid_argument("ObjectPoolSystem: onSetPool for key " + std::to_string(bit) +
                                " without a template");
  }
  std::vector<Entity*> list;
  list.reserve(static_cast<size_t>(count > 0 ? count : 0) + 1);
  list.push_back(ec->ToEntity());
  for (int32_t i = 0; i < count; ++i) {
    Entity* copy = CloneTemplate(*ec->gameObject())->ToEntity();
    copy->gameObject->SetActive(false);
    list.push_back(copy);
  }
  poolEntities[bit] = std::move(list);
}

Entity* ObjectPoolSystem::GetPoolEntity(int64_t bit) {
  auto it = poolEntities.find(bit);
  if (it == poolEntities.end()) {
    throw std::out_of_range("ObjectPoolSystem: no pool under key " + std::to_string(bit));
  }
  std::vector<Entity*>& list = it->second;
  // Entry 0 is the template itself and is never handed out by the search.
  size_t n = list.size();
  for (size_t i = 1; i < n; ++i) {
    Entity* entity = list[i];
    if (!entity->gameObject->activeSelf()) {
      entity->gameObject->SetActive(true);
      TrackLifeTime(entity);
      return entity;
    }
  }
  // Every copy is in use: the pool grows by one clone of the template, without limit.
  Entity* entity = CloneTemplate(*list[0]->gameObject)->ToEntity();
  list.push_back(entity);
  TrackLifeTime(entity);
  return entity;
}

void ObjectPoolSystem::TrackLifeTime(Entity* entity) {
  if (entity->HasComponents(ECSDefinition::GetComponentBit<LifeTimeComponent>())) {
    lifeTimeList.push_back(entity);
  }
}

void ObjectPoolSystem::OnUpdate(float deltaTime) {
  // From the end, so that removing index i leaves the indexes still to visit in place (and
  // entities handed out by a listener of the removal are appended beyond them).
  for (size_t i = lifeTimeList.size(); i-- > 0;) {
    Entity* entity = lifeTimeList[i];
    LifeTimeComponent* lifeTime = entity->GetComponent<LifeTimeComponent>();
    lifeTime->playTime -= deltaTime;
    if (lifeTime->playTime <= 0) {
      entity->gameObject->SetActive(false);
      lifeTime->playTime = lifeTime->startPlayTime;
      Singleton::instance->gameEvent->onRemoveEntity.Invoke(entity);
      lifeTimeList.erase(lifeTimeList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace RuvoUtility
