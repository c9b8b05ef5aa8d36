#pragma once

#include <string>
#include <vector>

#include "engine/scene/content_origin.h"

namespace engine {
class GameObject;
class NavigationWorld;
}  // namespace engine

// One way a placed level cannot be played as authored: where it was written and what is wrong.
struct LevelProblem {
  engine::ContentPlace place;
  std::string problem;

  std::string Text() const;  // "FILE: PATH: problem"
};

// What the level just placed from a template must hold for its rules to work, checked on the
// live copy once its navigation mesh is built (the start-up routine's step after placing it):
//   - a LevelComponent and a FieldComponent among the root's records;
//   - every enemy spawn point on the navigation mesh, inside the walls and not in one, with a
//     path on the mesh to the player start (so the level can be lost);
//   - the player start at least `characterRadius` from every wall and obstacle;
//   - no two spawn points closer than two `enemyRadius` and no spawn point or obstacle in
//     another obstacle.
// Every problem is returned, in the order of the level's objects. `navigation` is the world the
// level's surface built its mesh in (null when the runtime has none: every spawn is then off it).
std::vector<LevelProblem> CheckPlacedLevel(const engine::GameObject& levelRoot,
                                           const engine::NavigationWorld* navigation,
                                           float characterRadius, float enemyRadius);

// The radius of what `object` (and its children) collide or walk with: the first capsule, sphere
// or navigation agent, else `fallback`.
float BodyRadius(const engine::GameObject* object, float fallback);
