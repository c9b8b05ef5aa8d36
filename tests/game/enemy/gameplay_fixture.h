#pragma once

// A live runtime with physics, navigation and animation, the game's types, a fresh channel table
// and the shipped enemy and obstacle templates: what the enemy and level-rule tests build on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/content/content_store.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/register_render_types.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/framework_types.h"
#include "framework/ecs/trigger_component.h"
#include "framework/systems/game_system.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/ik_component.h"
#include "game/components/line_component.h"
#include "game/components/obstacle_component.h"
#include "game/components/player_component.h"
#include "game/definitions/game_settings.h"
#include "game/game_types.h"

namespace gameplay_test {

using engine::GameObject;
using engine::Vec3;
using RuvoUtility::Entity;
using RuvoUtility::EntityComponent;

constexpr float kFrame = 1.0f / 60.0f;

inline std::filesystem::path ContentRoot() {
  const char* root = std::getenv("LOOPTRAP_CONTENT");
  return root != nullptr ? root : "content";
}

inline float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// What the channels carried, in the order heard.
struct ChannelLog {
  std::vector<bool> cleared;
  std::vector<Entity*> removed;
  std::vector<Entity*> added;  // when subscribed
  std::vector<std::string>
      sequence;  // "cleared true" / "cleared false", and "drop" when subscribed

  void OnGameCleared(bool isResult) {
    cleared.push_back(isResult);
    sequence.push_back(isResult ? "cleared true" : "cleared false");
  }
  void OnRemoveEntity(Entity* entity) { removed.push_back(entity); }
  void OnAddEntity(Entity* entity) { added.push_back(entity); }
  void OnDropObj(Entity*) { sequence.push_back("drop"); }
  int RemovalsOf(const Entity* entity) const {
    int n = 0;
    for (const Entity* e : removed) {
      n += e == entity;
    }
    return n;
  }
};

class GameplayFixture : public ::testing::Test, public engine::FrameHandler {
 protected:
  GameplayFixture() {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterRenderTypes();
    RuvoUtility::RegisterFrameworkTypes();
    RegisterGameTypes();
    runtime.AddService(std::make_unique<engine::PhysicsWorld>());
    engine::NavigationWorld::Install(runtime);
    engine::AnimationSystem::Install(runtime);
    // The systems under test run in the update phase, where the scheduler runs them in play.
    runtime.AddFrameHandler(engine::FramePhase::UiEvents, this);
    RuvoUtility::Singleton::Init();

    store = std::make_unique<engine::ContentStore>(ContentRoot());
    settings.enemyEc = store->LoadPrefab("enemy")->GetComponent<EntityComponent>();
    settings.enemyMat = Material("materials/enemy");
    settings.nutralMat = Material("materials/neutral");
    settings.eyeLen = 5;
    events().onGameCleared.AddListener(&log, &ChannelLog::OnGameCleared);
    events().onRemoveEntity.AddListener(&log, &ChannelLog::OnRemoveEntity);
  }
  ~GameplayFixture() override { runtime.RemoveFrameHandler(this); }

  static RuvoUtility::GameEvent& events() { return *RuvoUtility::Singleton::instance->gameEvent; }
  engine::Scene& scene() { return runtime.activeScene(); }

  engine::Material* Material(const char* path) {
    auto* material = dynamic_cast<engine::Material*>(store->LoadAsset(path));
    EXPECT_NE(material, nullptr) << path;
    return material;
  }

  // A walkable floor whose top is at y = 0, centred on the origin; its mesh is built at the
  // first frame.
  GameObject* MakeGround(float width = 40, float depth = 40) {
    GameObject* ground = scene().CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {width, 1, depth};
    auto* surface = ground->AddComponent<engine::NavMeshSurface>();
    surface->agentRadius = 0.4f;
    surface->cellSize = 0.25f;
    return ground;
  }

  // The character as the enemies and the level rules know it: the player's layer, a kinematic
  // body with a trigger capsule, and every component of the player group.
  Entity* MakePlayer(Vec3 position) {
    GameObject* go = scene().CreateObject("Player");
    go->layer = 6;
    go->transform().SetPosition(position);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.4f;
    capsule->height = 1.5f;
    capsule->center = {0, 0.75f, 0};
    auto* trigger = go->AddComponent<RuvoUtility::TriggerComponent>();
    auto* ik = go->AddComponent<IKComponent>();
    auto* ec = go->AddComponent<EntityComponent>();
    ec->components.push_back(std::make_unique<CharacterComponent>());
    ec->components.push_back(std::make_unique<LineComponent>());
    ec->components.push_back(std::make_unique<PlayerComponent>());
    ec->monoBehaviorComponents = {ik, trigger};
    return ec->ToEntity();
  }

  // A copy of the shipped enemy template in the level, facing `forward`, not yet announced.
  Entity* MakeEnemy(Vec3 position, Vec3 forward = {0, 0, 1}) {
    GameObject* go = scene().Instantiate(*settings.enemyEc->gameObject());
    go->transform().SetPosition(position);
    go->transform().SetForward(forward);
    return go->GetComponent<EntityComponent>()->ToEntity();
  }
  Entity* AddEnemy(Vec3 position, Vec3 forward = {0, 0, 1}) {
    Entity* enemy = MakeEnemy(position, forward);
    events().onAddEntity.Invoke(enemy);
    return enemy;
  }

  // A copy of the shipped obstacle template, optionally under `parent`.
  Entity* MakeObstacle(Vec3 position, engine::Transform* parent = nullptr) {
    GameObject* go = scene().Instantiate(*store->LoadPrefab("obstacle"), parent);
    go->transform().SetPosition(position);
    return go->GetComponent<EntityComponent>()->ToEntity();
  }

  // Systems whose OnUpdate runs in every frame's update phase, in this order.
  void Drive(RuvoUtility::IUpdateSystem* system) { updates.push_back(system); }
  void RunPhase(engine::FramePhase, float deltaTime) override {
    for (RuvoUtility::IUpdateSystem* system : updates) {
      system->OnUpdate(deltaTime);
    }
  }
  void Frames(int n, float deltaTime = kFrame) {
    for (int i = 0; i < n; ++i) {
      runtime.RunFrame(deltaTime);
    }
  }

  static EnemyComponent& Enemy(Entity* e) { return *e->GetComponent<EnemyComponent>(); }
  static engine::Animator& Animator(Entity* e) {
    return *e->GetComponent<CharacterComponent>()->animator;
  }
  static std::string State(Entity* e) { return std::string(Animator(e).currentState()); }

  // Declared before the runtime: the level's copies point into the templates.
  std::unique_ptr<engine::ContentStore> store;
  engine::Runtime runtime;
  GameSettings settings;
  ChannelLog log;
  std::vector<RuvoUtility::IUpdateSystem*> updates;
};

}  // namespace gameplay_test
