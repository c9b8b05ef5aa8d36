#pragma once

#include <cstdint>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"
#include "framework/ecs/mono_behavior_component.h"

// Stand-ins for the game's component types, registered in the game's order, so that ids and
// bits come out as they do in play: LifeTimeComponent 0, ..., EntityComponent 13 (bit 8192).
namespace ecs_test {

struct CharacterRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
  int32_t hp = 0;
};
struct CutterRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct EnemyRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
  bool isDrop = false;
  float dropTime = 0;
};
struct FieldRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct HoleRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct IkBehaviour : RuvoUtility::MonoBehaviorComponent {
  LT_REFLECT_DECLARE()
};
struct LevelRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct LineRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct ObstacleRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
struct PlayerRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};
// A record that is not a component: it cannot join an entity.
struct PlainRecord : engine::Record {
  LT_REFLECT_DECLARE()
};
// A component type missing from the registry.
struct UnlistedRecord : engine::Record, RuvoUtility::IComponent {
  LT_REFLECT_DECLARE()
};

// Registers the fourteen types (once per process) and starts a fresh level: new channel table,
// service table and entity manager.
void StartLevel();

// The group mask of the player in play: Character, Line, Player, IK and Trigger bits.
int64_t PlayerMask();

}  // namespace ecs_test
