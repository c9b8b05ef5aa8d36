/*
 * Measures a placed level's live objects and returns a located message for each way it cannot be
 * played. Solid boxes are first reduced to axis-aligned rectangles on the x-z plane, kept apart as
 * walls and obstacles; the tests of the player start and the spawn points then work on those
 * rectangles, so the collecting has to run before them. A missing record or navigation mesh ends
 * the run early with what was found so far, because the later steps depend on it. Other problems
 * join one shared list and the checking goes on.
 */
#include "game/systems/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/game_object.h"
#include "framework/ecs/entity_component.h"
#include "game/components/enemy_spawn.h"
#include "game/components/field_component.h"
#include "game/components/level_component.h"
#include "game/definitions/define.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// How far a spawn point may lie from the nearest walkable point and still count as on the mesh:
// a little more than the mesh's own rounding to its voxels, world units.
constexpr float kOnMeshTolerance = 0.15f;
// Height is tested apart from the sideways distance: a spawn point 0.6 above its nearest walkable
// point is off the mesh even when it is straight above it.
constexpr float kOnMeshHeight = 0.5f;
// Overlaps smaller than this are boxes that only touch, world units.
constexpr float kTouching = 0.001f;

// Two decimals, so 0.499 prints as 0.50; snprintf cuts a longer number to the buffer instead of
// writing past it.
std::string Format(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string Point(Vec3 p) {
  return "(" + Format(p.x) + ", " + Format(p.z) + ")";
}

std::string Describe(const GameObject& go) {
  return "'" + go.name + "'";
}

// A box's footprint on the ground plane, world units.
struct Footprint {
  // The sides follow the world axes, so the rectangle of a turned box is larger than the box: a 2
  // by 2 box turned 45 degrees about y covers about 2.83 by 2.83.
  float minX, minZ, maxX, maxZ;
  const GameObject* owner;

  // All eight corners are transformed, since under a tilt any of them can be the outermost. The
  // bits of the index pick the signs: corner 5 (binary 101) is +x, -y, +z.
  static Footprint Of(const engine::BoxCollider& box) {
    const engine::Transform& t = box.gameObject()->transform();
    // Inside out at first, so that the first corner sets all four sides.
    Footprint f{1e30f, 1e30f, -1e30f, -1e30f, box.gameObject()};
    for (int corner = 0; corner < 8; ++corner) {
      Vec3 local = box.center + Vec3{(corner & 1 ? 0.5f : -0.5f) * box.size.x,
                                     (corner & 2 ? 0.5f : -0.5f) * box.size.y,
                                     (corner & 4 ? 0.5f : -0.5f) * box.size.z};
      Vec3 world = t.TransformPoint(local);
      f.minX = std::min(f.minX, world.x);
      f.maxX = std::max(f.maxX, world.x);
      f.minZ = std::min(f.minZ, world.z);
      f.maxZ = std::max(f.maxZ, world.z);
    }
    return f;
  }

  // Ground-plane distance from `p`; 0 inside.
  float Distance(Vec3 p) const {
    // On each axis at most one difference is positive, and between the sides the 0 wins: with x
    // from 0 to 2, p.x = 3 gives max(-3, 0, 1) = 1 and p.x = 1 gives 0.
    float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
    float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
    return std::sqrt(dx * dx + dz * dz);
  }
  // Strict on every side: a point exactly on an edge is not contained.
  bool Contains(Vec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
  // The shared width must exceed kTouching on both axes: x ranges 0 to 1 and 1 to 2 share 0, so
  // boxes placed side by side do not count.
  bool Overlaps(const Footprint& o) const {
    return std::min(maxX, o.maxX) - std::max(minX, o.minX) > kTouching &&
           std::min(maxZ, o.maxZ) - std::max(minZ, o.minZ) > kTouching;
  }
};

// The first record that is a T or derives from it, else null; the entity component keeps
// ownership.
template <class T>
T* FindRecord(const RuvoUtility::EntityComponent& ec) {
  for (const auto& record : ec.components) {
    if (auto* found = dynamic_cast<T*>(record.get())) {
      return found;
    }
  }
  return nullptr;
}

// Good for one Run: the result is moved out of it and the collected footprints are not cleared.
class Checker {
 public:
  Checker(const engine::NavigationWorld* navigation, float characterRadius, float enemyRadius)
      : navigation_(navigation), characterRadius_(characterRadius), enemyRadius_(enemyRadius) {}

  std::vector<LevelProblem> Run(const GameObject& root) {
    auto* ec = root.GetComponent<RuvoUtility::EntityComponent>();
    const LevelComponent* level = ec ? FindRecord<LevelComponent>(*ec) : nullptr;
    const FieldComponent* field = ec ? FindRecord<FieldComponent>(*ec) : nullptr;
    // Both records are dereferenced below, so nothing more can be checked without them. When both
    // are missing, the message names the LevelComponent.
    if (level == nullptr || field == nullptr) {
      Add(ec ? engine::FieldPlace(*ec, "components") : engine::FieldPlace(root),
          std::string("expected a ") + (level == nullptr ? "LevelComponent" : "FieldComponent") +
              " among the level's records (a level template needs one), got none");
      return std::move(problems_);
    }
    CollectSolids(root, *level->ObstacleParent);
    CheckStart(*level->playerStart);
    // The owner is compared because the world may hold a mesh built by another surface, which
    // would answer for the wrong ground. One entry stands for all spawn points, as none of them
    // could be tested.
    if (navigation_ == nullptr || !navigation_->hasNavMesh() ||
        navigation_->owner() != field->navMeshSurface) {
      Add(engine::FieldPlace(*field->navMeshSurface),
          "the level's navigation mesh was not built, so no enemy can walk on it");
      return std::move(problems_);
    }
    CheckSpawns(*level->enemiesParent, level->playerStart->position());
    return std::move(problems_);
  }

 private:
  void Add(engine::ContentPlace place, std::string problem) {
    problems_.push_back({std::move(place), std::move(problem)});
  }

  // Walls: the boxes on the layer that stops the character, other than the obstacles'.
  void CollectSolids(const GameObject& root, const engine::Transform& obstacleParent) {
    std::vector<engine::BoxCollider*> boxes;
    root.GetComponentsInChildren(boxes);
    for (engine::BoxCollider* box : boxes) {
      const GameObject* go = box->gameObject();
      // A trigger stops nobody, so it is no wall.
      if (go->layer != Define::Layer::Obstacle || box->isTrigger) {
        continue;
      }
      bool isObstacle = false;
      // Climbs from the box to the root: the box belongs to an obstacle when it or one of its
      // ancestors is a direct child of obstacleParent, however deep it sits.
      for (const engine::Transform* t = &go->transform(); t != nullptr; t = t->parent()) {
        isObstacle = isObstacle || t->parent() == &obstacleParent;
      }
      if (!isObstacle) {
        walls_.push_back(Footprint::Of(*box));
      }
    }
    for (int i = 0; i < obstacleParent.childCount(); ++i) {
      const GameObject& obstacle = *obstacleParent.GetChild(i)->gameObject();
      std::vector<engine::BoxCollider*> own;
      obstacle.GetComponentsInChildren(own);
      for (engine::BoxCollider* box : own) {
        Footprint f = Footprint::Of(*box);
        // The box may sit on a child object; messages should name the obstacle itself.
        f.owner = &obstacle;
        for (const Footprint& other : obstacles_) {
          if (f.Overlaps(other)) {
            Add(engine::FieldPlace(obstacle),
                "obstacle " + Describe(obstacle) + " overlaps obstacle " + Describe(*other.owner));
          }
        }
        // Stored after the comparison, so a box never meets itself and each pair of boxes is
        // compared once.
        obstacles_.push_back(f);
      }
    }
  }

  void CheckStart(const engine::Transform& startPoint) {
    const Vec3 start = startPoint.position();
    auto checkClear = [&](const std::vector<Footprint>& solids, const char* kind) {
      for (const Footprint& solid : solids) {
        const float d = solid.Distance(start);
        // Standing exactly one radius away passes, and kTouching absorbs rounding: with a radius
        // of 0.5, a distance of 0.4995 passes and 0.49 is reported. Distance returns an exact 0
        // for a point inside, which the message below relies on.
        if (d < characterRadius_ - kTouching) {
          Add(engine::FieldPlace(*startPoint.gameObject()),
              std::string("the player start ") + Point(start) +
                  (d == 0
                       ? std::string(" stands inside ") + kind + " " + Describe(*solid.owner)
                       : " is " + Format(d) + " units from " + kind + " " + Describe(*solid.owner) +
                             ", closer than the character's radius " + Format(characterRadius_)));
        }
      }
    };
    checkClear(walls_, "wall");
    checkClear(obstacles_, "obstacle");
  }

  void CheckSpawns(const engine::Transform& spawns, Vec3 start) {
    // Grows into one rectangle around all walls. Without walls it stays inside out and contains
    // nothing, hence the test for empty walls_ before it is used.
    Footprint area{1e30f, 1e30f, -1e30f, -1e30f, nullptr};
    for (const Footprint& wall : walls_) {
      area.minX = std::min(area.minX, wall.minX);
      area.minZ = std::min(area.minZ, wall.minZ);
      area.maxX = std::max(area.maxX, wall.maxX);
      area.maxZ = std::max(area.maxZ, wall.maxZ);
    }
    // Spawn points already visited, with their radii: a pair standing too close is reported once,
    // on the later of the two.
    std::vector<std::tuple<Vec3, const GameObject*, float>> placed;
    for (int i = 0; i < spawns.childCount(); ++i) {
      const GameObject& spawn = *spawns.GetChild(i)->gameObject();
      const Vec3 p = spawn.transform().position();
      const engine::ContentPlace place = engine::FieldPlace(spawn);
      const std::string what = "spawn point " + Describe(spawn) + " at " + Point(p);
      // Each kind is as wide as its own template's body.
      const auto* named = spawn.GetComponent<EnemySpawn>();
      const float radius = named != nullptr && named->enemy != nullptr
                               ? BodyRadius(named->enemy->gameObject(), enemyRadius_)
                               : enemyRadius_;
      for (const auto& [q, other, otherRadius] : placed) {
        const float d = std::hypot(p.x - q.x, p.z - q.z);
        // The two bodies may touch but not overlap: radii of 0.5 and 0.7 need 1.2 units between
        // the points.
        if (d < radius + otherRadius - kTouching) {
          Add(place, what + " is " + Format(d) + " units from spawn point " + Describe(*other) +
                         ": two enemies need " + Format(radius + otherRadius));
        }
      }
      placed.emplace_back(p, &spawn, radius);
      for (const Footprint& obstacle : obstacles_) {
        if (obstacle.Distance(p) < radius - kTouching) {
          Add(place, what + " overlaps obstacle " + Describe(*obstacle.owner));
        }
      }
      // Set when the walls already explain the trouble, so that the mesh test does not report the
      // same point again. Crowding or an obstacle does not set it.
      bool blocked = false;
      for (const Footprint& wall : walls_) {
        if (wall.Contains(p)) {
          Add(place, what + " stands inside wall " + Describe(*wall.owner));
          blocked = true;
        }
      }
      if (!walls_.empty() && !area.Contains(p)) {
        Add(place, what + " lies outside the level's walls");
        blocked = true;
      }
      if (!blocked) {
        CheckOnMesh(place, what, p, start);
      }
    }
  }

  void CheckOnMesh(const engine::ContentPlace& place, const std::string& what, Vec3 p, Vec3 start) {
    Vec3 onMesh;
    if (!navigation_->NearestPoint(p, onMesh)) {
      Add(place, what + " is off the navigation mesh (nothing walkable near it)");
      return;
    }
    const float off = std::hypot(onMesh.x - p.x, onMesh.z - p.z);
    // NearestPoint can succeed with a point some way off, so its answer still has to lie close to
    // the spawn point.
    if (off > kOnMeshTolerance || std::fabs(onMesh.y - p.y) > kOnMeshHeight) {
      Add(place, what + " is off the navigation mesh: the nearest walkable point " + Point(onMesh) +
                     " is " + Format(off) + " units away");
      return;
    }
    // A negative length means no path; the length itself does not matter.
    if (navigation_->PathLength(p, start) < 0) {
      Add(place, what + " has no path on the navigation mesh to the player start " + Point(start) +
                     ": its enemy is walled in and can never reach the character");
    }
  }

  const engine::NavigationWorld* navigation_;
  float characterRadius_;
  float enemyRadius_;
  // Both lists are filled by CollectSolids and only read afterwards.
  std::vector<Footprint> walls_;
  std::vector<Footprint> obstacles_;
  std::vector<LevelProblem> problems_;
};

}  // namespace

std::string LevelProblem::Text() const {
  return place.Text() + ": " + problem;
}

std::vector<LevelProblem> CheckPlacedLevel(const engine::GameObject& levelRoot,
                                           const engine::NavigationWorld* navigation,
                                           float characterRadius, float enemyRadius) {
  return Checker(navigation, characterRadius, enemyRadius).Run(levelRoot);
}

// The kinds are tried in turn over the whole hierarchy, so a capsule on a child wins over a sphere
// on the object itself. A null object gives the fallback.
float BodyRadius(const engine::GameObject* object, float fallback) {
  if (object == nullptr) {
    return fallback;
  }
  if (auto* capsule = object->GetComponentInChildren<engine::CapsuleCollider>()) {
    return capsule->radius;
  }
  if (auto* sphere = object->GetComponentInChildren<engine::SphereCollider>()) {
    return sphere->radius;
  }
  if (auto* agent = object->GetComponentInChildren<engine::NavMeshAgent>()) {
    return agent->radius;
  }
  return fallback;
}
