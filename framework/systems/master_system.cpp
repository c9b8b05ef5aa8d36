/*
 * Sorts each system into per-frame and per-step lists by the interfaces it implements, then drives
 * those lists by index. Systems come in through the constructor or the add event, and both take
 * the same path through OnAddSystem. Teardown first stops listening, then notifies the systems,
 * then empties the lists.
 */
#include "framework/systems/master_system.h"

#include <algorithm>

#include "framework/systems/singleton.h"

namespace RuvoUtility {
namespace {

template <class T>
void EraseFirst(std::vector<T*>& list, T* item) {
  // An item that is not in the list leaves it unchanged.
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) {
    list.erase(it);
  }
}

}  // namespace

MasterSystem::MasterSystem(std::vector<std::unique_ptr<IGameSystem>> _systems)
    : ownedSystems_(std::move(_systems)) {
  // The lists hold plain pointers; ownedSystems_ keeps these objects alive until the scheduler
  // itself is destroyed, so they outlast their OnDestroy calls.
  for (auto& system : ownedSystems_) {
    OnAddSystem(system.get());
  }
  entityManager = Singleton::instance->entityManager.get();
  GameEvent& events = *Singleton::instance->gameEvent;
  addSystem_ = events.onAddSystem.Subscribe(this, &MasterSystem::OnAddSystem);
  removeSystem_ = events.onRemoveSystem.Subscribe(this, &MasterSystem::OnRemoveSystem);
  addEntity_ = events.onAddEntity.Subscribe(this, &MasterSystem::OnAddEntity);
  removeEntity_ = events.onRemoveEntity.Subscribe(this, &MasterSystem::OnRemoveEntity);
}

MasterSystem::~MasterSystem() {
  if (!destroyed_) {
    Destructor();
  }
}

void MasterSystem::OnUpdate(float deltaTime) {
  for (int32_t i = 0; i < updateSystemCount; ++i) {
    updateSystems[static_cast<size_t>(i)]->OnUpdate(deltaTime);
  }
}

void MasterSystem::OnFixedUpdate(float fixedDeltaTime) {
  for (int32_t i = 0; i < fixedUpdateSystemCount; ++i) {
    fixedUpdateSystems[static_cast<size_t>(i)]->OnFixedUpdate(fixedDeltaTime);
  }
}

void MasterSystem::OnAddSystem(IGameSystem* gameSystem) {
  systems.push_back(gameSystem);
  // The phase interfaces are unrelated to IGameSystem, so this casts across the object and gives
  // null when the interface is not implemented.
  if (auto* update = dynamic_cast<IUpdateSystem*>(gameSystem)) {
    updateSystems.push_back(update);
  }
  if (auto* fixed = dynamic_cast<IFixedUpdateSystem*>(gameSystem)) {
    fixedUpdateSystems.push_back(fixed);
  }
  RefreshCounts();
}

void MasterSystem::OnRemoveSystem(IGameSystem* gameSystem) {
  EraseFirst(systems, gameSystem);
  // The cast needs a live object, so a system must be removed before it is deleted.
  if (auto* update = dynamic_cast<IUpdateSystem*>(gameSystem)) {
    EraseFirst(updateSystems, update);
  }
  if (auto* fixed = dynamic_cast<IFixedUpdateSystem*>(gameSystem)) {
    EraseFirst(fixedUpdateSystems, fixed);
  }
  RefreshCounts();
}

void MasterSystem::OnAddEntity(Entity* entity) {
  entityManager->AddEntity(entity);
}

void MasterSystem::OnRemoveEntity(Entity* entity) {
  entityManager->RemoveEntity(entity);
}

void MasterSystem::Destructor() {
  // Set first, so that the destructor does not run the teardown a second time.
  destroyed_ = true;
  // Listeners go first: a system that raises an add or remove event from its OnDestroy then cannot
  // change the list being walked.
  RemoveAllEvent();
  DestroyAllSystem();
}

void MasterSystem::RemoveAllEvent() {
  // A table replaced by a reset is gone with these subscriptions; resetting them then does nothing.
  addSystem_.Reset();
  removeSystem_.Reset();
  addEntity_.Reset();
  removeEntity_.Reset();
}

void MasterSystem::DestroyAllSystem() {
  for (size_t i = 0; i < systems.size(); ++i) {
    systems[i]->OnDestroy();
  }
  systems.clear();
  updateSystems.clear();
  fixedUpdateSystems.clear();
  // Zero, not the old lengths: a pass over arrays that are gone must not run.
  RefreshCounts();
}

// The update loops take their limits from these counts, so this must follow every change to the
// lists; a stale, larger count would index past the end.
void MasterSystem::RefreshCounts() {
  systemCount = static_cast<int32_t>(systems.size());
  updateSystemCount = static_cast<int32_t>(updateSystems.size());
  fixedUpdateSystemCount = static_cast<int32_t>(fixedUpdateSystems.size());
}

}  // namespace RuvoUtility
