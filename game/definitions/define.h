#pragma once

#include <cstdint>

// The code's own fixed tables: group masks over the component bits, physics layers and the
// animation state names the systems cross-fade to.
struct Define {
  // Masks over the component bits; an entity belongs when it carries every bit. Computed on first
  // use from the component registry, which must be initialised by then (it is from the first
  // system constructor on) and never changes afterwards.
  struct Group {
    static int64_t EnemyGroup();     // CharacterComponent | EnemyComponent
    static int64_t PlayerGroup();    // Character | Line | Player | IK | Trigger components
    static int64_t HoleGroup();      // HoleComponent
    static int64_t ObstacleGroup();  // ObstacleComponent
  };

  // Physics layers authored objects are placed on.
  struct Layer {
    static constexpr int32_t Player = 6;    // target of the enemies' sight rays
    static constexpr int32_t Enemy = 7;     // named for content; no code reads it
    static constexpr int32_t Obstacle = 8;  // what stops the character
  };

  // States of the characters' animation controllers.
  struct Animation {
    static constexpr const char* Idle = "Idle";
    static constexpr const char* Run = "Run";
    static constexpr const char* Walk = "Walk";
    static constexpr const char* Fall = "Fall";
    static constexpr const char* Death = "Death";
  };

  struct Tag {};
};
