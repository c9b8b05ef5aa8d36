/*
 * Turns the live scene into the plain Observation that the planner works from, reading game state
 * and changing none of it. SceneView::Read walks the active objects once and sorts each component
 * by its type: the game's main component yields screens, buttons and settings, entity records
 * yield characters, trail, boxes and holes, and a navigation surface yields the ground. Colliders
 * are reduced to upright rectangles on the ground plane. The same Observation is meant to be
 * filled again and again, so per-frame lists are emptied first, while settings, ground and player
 * pose stay as last read until the walk meets their source.
 */
#include "bot/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "framework/ecs/entity_component.h"
#include "game/components/canvases.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/hole_component.h"
#include "game/components/level_component.h"
#include "game/components/line_component.h"
#include "game/components/obstacle_component.h"
#include "game/components/player_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"

namespace bot {

// On each axis at most one of the two differences is positive, and the 0 covers a point between
// the edges, so a point inside the box is at distance 0. With x from 2 to 4 and z from 0 to 2, the
// point (1, 1) gives dx = 1, dz = 0 and distance 1; (5, 3) gives 1 and 1, about 1.41, measured to
// the corner.
float GroundBox::Distance(float x, float z) const {
  float dx = std::max({minX - x, 0.f, x - maxX});
  float dz = std::max({minZ - z, 0.f, z - maxZ});
  return std::sqrt(dx * dx + dz * dz);
}

namespace {

// Below this height a falling enemy's body no longer reaches the character's, world units.
constexpr float kSunkDepth = -1.2f;

// The footprint of an object's box collider; boxes stand upright, so only position and scale
// take part.
GroundBox FootprintOf(const engine::GameObject& object, const engine::BoxCollider& box) {
  // The collider's centre offset keeps the sign of the scale, but the half sizes take its absolute
  // value, so a mirrored object still has min below max. Position 3, scale -2, centre 0.5 and size
  // 1 along x give a centre of 2, a half size of 1 and a span from 1 to 3.
  engine::Vec3 scale = object.transform().lossyScale();
  engine::Vec3 centre = object.transform().position();
  centre.x += box.center.x * scale.x;
  centre.z += box.center.z * scale.z;
  float halfX = 0.5f * std::abs(box.size.x * scale.x);
  float halfZ = 0.5f * std::abs(box.size.z * scale.z);
  return {centre.x - halfX, centre.x + halfX, centre.z - halfZ, centre.z + halfZ};
}

// Whether the main camera's view holds the world point; true without a camera (a test scene).
bool OnScreen(engine::Vec3 world) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    return true;
  }
  // The depth test comes first in meaning: a point behind the camera can still project to pixel
  // coordinates within the screen. Points exactly on the screen's edges count as seen.
  engine::Vec3 screen = camera->WorldToScreenPoint(world);
  return screen.z > 0 && screen.x >= 0 && screen.y >= 0 &&
         screen.x <= static_cast<float>(engine::Screen::width()) &&
         screen.y <= static_cast<float>(engine::Screen::height());
}

bool Shown(const engine::Component* canvas) {
  return canvas != nullptr && canvas->gameObject()->activeInHierarchy();
}

engine::Rect2D ButtonRect(const engine::Button* button) {
  return button != nullptr ? engine::ScreenRectOf(*button->gameObject()) : engine::Rect2D{};
}

void ReadMain(const GameMain& main, Observation& out) {
  out.levelShown = main.isReadyForTests();
  out.startShown = Shown(main.startCanvas);
  out.playShown = Shown(main.playCanvas);
  out.clearShown = Shown(main.clearCanvas);
  out.failureShown = Shown(main.failureCanvas);
  out.nextButton =
      main.clearCanvas != nullptr ? ButtonRect(main.clearCanvas->nextButton) : engine::Rect2D{};
  out.continueButton = main.failureCanvas != nullptr
                           ? ButtonRect(main.failureCanvas->continueButton)
                           : engine::Rect2D{};
  // Without settings these four values keep what an earlier read left in them.
  if (const GameSettings* settings = main.GetGameSettings()) {
    out.runSpeed = settings->playerMoveSpeed;
    out.turnRate = settings->rotateSpeed;
    out.trailLength = settings->lineMaxLen;
    out.sightRange = settings->eyeLen;
  }
}

// A standing enemy as a player sees it, its kind told by its look: how fast it runs, how far it
// sees, whether it is in the air.
SeenEnemy SeeEnemy(const engine::GameObject& object, const RuvoUtility::EntityComponent& entity,
                   const EnemyComponent& enemy, float defaultSight) {
  SeenEnemy seen{object.transform().position(), enemy.isFound,
                 OnScreen(object.transform().position())};
  // An enemy without a navigation agent is reported as standing still, speed 0.
  seen.speed = enemy.agent != nullptr ? enemy.agent->speed : 0;
  seen.sight = defaultSight;
  for (const auto& record : entity.components) {
    if (auto* kind = dynamic_cast<const EnemyKind*>(record.get())) {
      // A kind whose eyeLen is zero or negative has no sight of its own and takes the shared
      // range; an enemy with no kind record keeps that range too.
      seen.sight = kind->eyeLen > 0 ? kind->eyeLen : defaultSight;
      seen.airborne = kind->airborne();
    }
  }
  return seen;
}

// The records of one authored entity; returns whether the object was an obstacle.
bool ReadEntity(const engine::GameObject& object, const RuvoUtility::EntityComponent& entity,
                Observation& out) {
  bool obstacle = false;
  for (const auto& record : entity.components) {
    const engine::Record* r = record.get();
    if (auto* enemy = dynamic_cast<const EnemyComponent*>(r)) {
      engine::Vec3 at = object.transform().position();
      // A dropped enemy leaves the `enemies` list, so nothing plans a lap around it. It stays in
      // `falling` for as long as its object is active, but in `sinking` only while its body is
      // high enough to touch: at y = -1 it is in both, at y = -2 in `falling` alone.
      if (enemy->isDrop) {
        ++out.fallingEnemies;
        if (at.y > kSunkDepth) {
          out.sinking.push_back(at);
        }
        out.falling.push_back({at, false, OnScreen(at)});
      } else {
        out.enemies.push_back(SeeEnemy(object, entity, *enemy, out.sightRange));
      }
    } else if (auto* player = dynamic_cast<const PlayerComponent*>(r)) {
      out.playerPosition = object.transform().position();
      out.playerForward = object.transform().forward();
      out.gauge = player->specialCutGauge;
    } else if (auto* line = dynamic_cast<const LineComponent*>(r)) {
      // The points are copied, so the observation does not depend on the renderer afterwards; with
      // no renderer the trail stays empty.
      if (line->lineRenderer != nullptr) {
        out.trail.assign(line->lineRenderer->positions.begin(),
                         line->lineRenderer->positions.end());
      }
    } else if (auto* standing = dynamic_cast<const ObstacleComponent*>(r)) {
      // Set before the falling test, so that a box already dropping is still known as an obstacle
      // and Read does not list it as a wall.
      obstacle = true;
      // A body that physics moves, no longer kinematic, is on its way down and blocks nobody; a
      // box without a rigidbody counts as standing.
      bool falling = standing->rb != nullptr && !standing->rb->isKinematicNow();
      auto* box = object.GetComponent<engine::BoxCollider>();
      if (!falling && box != nullptr) {
        GroundBox footprint = FootprintOf(object, *box);
        // One corner in view at ground height is enough for the box to count as seen.
        footprint.onScreen = OnScreen({footprint.minX, 0, footprint.minZ}) ||
                             OnScreen({footprint.maxX, 0, footprint.maxZ}) ||
                             OnScreen({footprint.minX, 0, footprint.maxZ}) ||
                             OnScreen({footprint.maxX, 0, footprint.minZ});
        out.obstacles.push_back(footprint);
      }
    } else if (auto* hole = dynamic_cast<const HoleComponent*>(r)) {
      if (hole->parentObj != nullptr && !hole->holePoints.empty()) {
        // holeOutlines is not emptied between reads: it grows when needed and its inner vectors
        // are filled again, which saves allocations. Only its first openHoles entries belong to
        // the current frame; those after them are left over from earlier ones.
        if (static_cast<int>(out.holeOutlines.size()) <= out.openHoles) {
          out.holeOutlines.emplace_back();
        }
        out.holeOutlines[static_cast<size_t>(out.openHoles)].assign(hole->holePoints.begin(),
                                                                    hole->holePoints.end());
        ++out.openHoles;
      }
    } else if (auto* level = dynamic_cast<const LevelComponent*>(r)) {
      out.levelNumber = level->level;
    }
  }
  return obstacle;
}

}  // namespace

void SceneView::Read(const engine::Scene& scene, Observation& out) const {
  out.levelShown = out.startShown = out.playShown = out.clearShown = out.failureShown = false;
  out.enemies.clear();
  out.obstacles.clear();
  out.walls.clear();
  out.trail.clear();
  out.sinking.clear();
  out.falling.clear();
  out.fallingEnemies = 0;
  out.openHoles = 0;
  out.gauge = 0;
  for (const auto& owned : scene.objects()) {
    const engine::GameObject& object = *owned;
    // A destroyed object can still be in the scene's list, so it is passed over along with the
    // inactive ones.
    if (object.destroyed() || !object.activeInHierarchy()) {
      continue;
    }
    bool obstacle = false;
    for (const auto& component : object.components()) {
      const engine::Component* c = component.get();
      if (auto* main = dynamic_cast<const GameMain*>(c)) {
        ReadMain(*main, out);
      } else if (auto* entity = dynamic_cast<const RuvoUtility::EntityComponent*>(c)) {
        // ReadEntity stands on the left of the || because it also fills the observation; the other
        // way round, it would be skipped once an obstacle had been found on this object.
        obstacle = ReadEntity(object, *entity, out) || obstacle;
      } else if (dynamic_cast<const engine::NavMeshSurface*>(c) != nullptr) {
        if (auto* box = object.GetComponent<engine::BoxCollider>()) {
          out.ground = FootprintOf(object, *box);
        }
      }
    }
    // Decided only after all components are read, since an obstacle entity may share this layer
    // and would otherwise be listed both as a box and as a wall.
    if (!obstacle && object.layer == Define::Layer::Obstacle) {
      if (auto* box = object.GetComponent<engine::BoxCollider>()) {
        out.walls.push_back(FootprintOf(object, *box));
      }
    }
  }
}

}  // namespace bot
