#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "framework/events/communicator.h"

namespace engine {
class Collider;    // the other physics shape of a trigger contact
struct Collision;  // the physics engine's report of a contact between two bodies
}  // namespace engine

namespace RuvoUtility {

class Entity;
class EntityComponent;
class IGameSystem;
enum class HapticsType : int32_t;  // defined with the haptics system

// The channel table of one level. Every field is a fresh empty channel when the table is made;
// the table is replaced (and with it every subscription) at each Singleton reset.
class GameEvent {
 public:
  Communicator<> onGameStarted;      // reserved
  Communicator<> onFinishedLoad;     // the level object, all systems and the scheduler exist
  Communicator<> onGamePlayed;       // the first touch of the level
  Communicator<> onStageGoal;        // reserved
  Communicator<bool> onGameCleared;  // true: level cleared, false: level failed
  Communicator<> onGameNextLevel;
  // Touch gestures; positions in screen pixels with z = 0.
  Communicator<engine::Vec3> onOneTouchBegin;
  Communicator<engine::Vec3> onOneTouchMove;
  Communicator<engine::Vec3> onOneTouchStayed;
  Communicator<engine::Vec3> onOneTouchEnded;
  Communicator<engine::Vec3> onOneTouchCanceled;
  Communicator<engine::Vec3> onDoubleTouch;
  Communicator<engine::Vec3> onLongTouchBegin;
  Communicator<bool> onEnableTounch;  // switches gesture detection on or off
  Communicator<HapticsType> onVribrate;
  Communicator<IGameSystem*> onAddSystem;
  Communicator<IGameSystem*> onRemoveSystem;
  // Entity announcements; the scheduler hears them first, then every entity group.
  Communicator<Entity*> onAddEntity;
  Communicator<Entity*> onRemoveEntity;
  Communicator<Entity*, const engine::Collision&> onCollisionEnter;
  Communicator<Entity*, const engine::Collision&> onCollisionExit;
  Communicator<Entity*, engine::Collider*> onTriggerEnter;  // owner of the trigger, other collider
  Communicator<Entity*, engine::Collider*> onTriggerExit;
  // Fill the pool under a key (a group mask) with copies of a template.
  Communicator<int64_t, EntityComponent*, int32_t> onSetPool;
  // The outline of a closed trail loop, in world units.
  Communicator<const std::vector<engine::Vec3>&> onGenerateHole;
  Communicator<Entity*> onAnimatorIK;
  Communicator<Entity*> onDropObj;  // an enemy or obstacle fell into a hole
  Communicator<> onDroppedSuccess;  // something fell this frame (at most once per hole)
  // Told by the enemy AI for presentation; nothing in the rules listens.
  Communicator<Entity*> onEnemySpotted;  // an enemy saw the character and starts chasing
  Communicator<Entity*> onEnemyHop;      // a hopping enemy took off
};

}  // namespace RuvoUtility
