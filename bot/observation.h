#pragma once

#include <vector>

#include "engine/core/vec.h"
#include "engine/render/draw2d.h"

namespace bot {

// A rectangle on the ground plane, world units: what a box collider covers seen from above.
struct GroundBox {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool onScreen = true;  // some of it lies in the camera's view

  bool Contains(float x, float z, float margin = 0) const {
    return x >= minX - margin && x <= maxX + margin && z >= minZ - margin && z <= maxZ + margin;
  }
  // Ground-plane distance from (x, z) to the box; 0 inside.
  float Distance(float x, float z) const;
};

struct SeenEnemy {
  engine::Vec3 position;
  bool chasing = false;  // it runs at the character (its "Run" animation shows it)
  bool onScreen = true;  // the camera's view holds it
  // What a player learns of its kind by watching it: how fast it runs (world units per second;
  // 0 unknown), how far it sees, and whether it is in the air now (no hole takes it then).
  float speed = 0;
  float sight = 0;
  bool airborne = false;
};

// What a player sees of the level after a frame: where the character is and which way it
// faces, the enemies still standing (and which of them chase), the boxes and walls that stop
// the character, the holes open now, the gauge and which screen is up. Filled by SceneView;
// the vectors keep their capacity from frame to frame.
struct Observation {
  bool levelShown = false;    // a level is placed and its start-up has finished
  bool startShown = false;    // the start screen waits for the first touch
  bool playShown = false;     // the level runs
  bool clearShown = false;    // the clear screen with its next button
  bool failureShown = false;  // the failure screen with its continue button
  engine::Rect2D nextButton;  // screen pixels, origin bottom-left
  engine::Rect2D continueButton;

  engine::Vec3 playerPosition;
  engine::Vec3 playerForward{0, 0, 1};
  int gauge = 0;  // successful drops toward the special cut
  int levelNumber = 0;

  std::vector<SeenEnemy> enemies;  // not falling
  int fallingEnemies = 0;
  // Enemies falling through a hole that have not yet sunk below the ground: their bodies still
  // catch the character.
  std::vector<engine::Vec3> sinking;
  // Every falling body still in the scene, however deep (`chasing` unused): what a player who
  // cannot tell the depth keeps away from.
  std::vector<SeenEnemy> falling;
  std::vector<GroundBox> obstacles;  // standing obstacles
  std::vector<GroundBox> walls;
  GroundBox ground;  // the walkable floor
  int openHoles = 0;
  std::vector<std::vector<engine::Vec3>> holeOutlines;  // world points, one list per open hole
  std::vector<engine::Vec3> trail;                      // the drawn trail, oldest point first

  // The tuning a player learns by playing: run speed, turn rate, the longest trail, sight.
  float runSpeed = 6.5f;     // world units per second
  float turnRate = 9.0f;     // radians per second
  float trailLength = 14.f;  // world units, doubled while the gauge is full
  float sightRange = 5.f;    // world units
};

}  // namespace bot
