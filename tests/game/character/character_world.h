#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/rig.h"
#include "engine/core/vec.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene/runtime.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"
#include "game/components/cutter_component.h"
#include "game/components/ik_component.h"
#include "game/components/level_component.h"
#include "game/components/player_component.h"
#include "game/definitions/game_settings.h"
#include "game/systems/character_controll_system.h"

namespace character_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Receives the loop outlines raised on onGenerateHole.
struct HoleLog {
  std::vector<std::vector<engine::Vec3>> holes;
  void OnGenerateHole(const std::vector<engine::Vec3>& outline) { holes.push_back(outline); }
};

// Counts the "Cross" lines of the diagnostic log while it exists.
struct CrossLog {
  int crosses = 0;
  int sink;
  CrossLog();
  ~CrossLog();
  CrossLog(const CrossLog&) = delete;
  CrossLog& operator=(const CrossLog&) = delete;
};

// A live level in miniature, built in code: the player (animator with hand IK, trail line,
// special-cut effect, trigger capsule on a kinematic body), the cutter it holds (its own
// animator, trigger box and kinematic body), the level with its start point, and the tuning
// record. The system is built by Build(), after a test has adjusted what it needs.
//
// The player stands at the start point facing +z. Only one world may exist at a time (it owns
// the process's runtime).
struct CharacterWorld {
  CharacterWorld();
  ~CharacterWorld();
  CharacterWorld(const CharacterWorld&) = delete;
  CharacterWorld& operator=(const CharacterWorld&) = delete;

  CharacterControllSystem& Build();

  RuvoUtility::GameEvent& events() const;
  // The channels the system listens to, in subscription order, with their listener counts.
  std::vector<int> ListenerCounts() const;

  void Begin(engine::Vec3 touch = {});
  void Move(engine::Vec3 touch);
  void End(engine::Vec3 touch = {});
  // One frame of the system.
  void Step(float deltaTime = kFrame);
  // Puts the character at `position` and runs one frame of the system (with playerMoveSpeed 0
  // this walks the trail point by point).
  void WalkTo(engine::Vec3 position);
  // Engine frames: physics, animation with the IK callbacks.
  void Frames(int count);

  engine::GameObject* Box(const std::string& name, int layer, engine::Vec3 center,
                          engine::Vec3 size);
  // An enemy as the level rules place it: its entity carries CharacterComponent and
  // EnemyComponent; a capsule on a kinematic body on the enemy layer.
  engine::GameObject* Enemy(engine::Vec3 position);

  engine::Vec3 position() const;
  engine::Vec3 forward() const;

  // Assets first: the scene's objects point into them.
  engine::Rig rig;
  engine::AnimationClip still;  // no keys: every state shows the rest pose
  engine::AnimatorController controller;
  engine::Material lineMat, specialLineMat, cutterMat;
  GameSettings settings;

  engine::Runtime runtime;
  engine::PhysicsWorld* physics = nullptr;
  engine::AnimationSystem* animation = nullptr;

  engine::GameObject* player = nullptr;
  engine::GameObject* cutter = nullptr;
  engine::GameObject* level = nullptr;
  engine::GameObject* start = nullptr;
  engine::GameObject* leftAnchor = nullptr;
  engine::GameObject* rightAnchor = nullptr;
  engine::Animator* animator = nullptr;
  engine::LineRenderer* line = nullptr;
  engine::ParticleSystem* effect = nullptr;
  PlayerComponent* playerRecord = nullptr;
  CutterComponent* cutterRecord = nullptr;
  IKComponent* ik = nullptr;
  LevelComponent* levelRecord = nullptr;
  engine::Animator* cutterAnimator = nullptr;
  engine::BoxCollider* cutterBox = nullptr;
  engine::Rigidbody* cutterBody = nullptr;
  RuvoUtility::Entity* playerEntity = nullptr;
  RuvoUtility::Entity* levelEntity = nullptr;

  HoleLog holeLog;
  std::unique_ptr<CharacterControllSystem> system;
};

}  // namespace character_test
