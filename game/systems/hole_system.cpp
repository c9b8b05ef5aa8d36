#include "game/systems/hole_system.h"

#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_runner.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/singleton.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/hole_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"
#include "game/geometry/hole_mesh.h"
#include "game/geometry/point_in_area.h"

using RuvoUtility::Entity;
using RuvoUtility::EntityGroup;
using RuvoUtility::Singleton;

namespace {

// Hole entities the pool prepares at level start.
constexpr int32_t kPoolCount = 5;

}  // namespace

HoleSystem::HoleSystem(const GameSettings& _settings)
    : settings(_settings), events_(*Singleton::instance->gameEvent) {
  holeGroup = std::make_unique<EntityGroup>(Define::Group::HoleGroup());
  enemyGroup = std::make_unique<EntityGroup>(Define::Group::EnemyGroup());
  obstacleGroup = std::make_unique<EntityGroup>(Define::Group::ObstacleGroup());
  events_.onSetPool.Invoke(Define::Group::HoleGroup(), settings.holeEc, kPoolCount);
  generateHole_ = events_.onGenerateHole.Subscribe(this, &HoleSystem::OnGenerateHole);
}

HoleSystem::~HoleSystem() = default;

void HoleSystem::OnDestroy() {
  generateHole_.Reset();
}

void HoleSystem::OnGenerateHole(const std::vector<engine::Vec3>& holePosList) {
  // A throw here would escape the trail's frame, so a bad loop is reported and dropped.
  if (holePosList.size() < 2) {
    engine::Log::Error("HoleSystem: onGenerateHole needs at least 2 outline points, got " +
                       std::to_string(holePosList.size()) + "; no hole is made");
    return;
  }
  // A point, normal or centre that is not finite would give edges that no inside test counts,
  // so everything on one side of them would fall; the loop test never sends such a loop from
  // the world's points, this keeps it that way.
  std::vector<engine::Vec3> outline = HoleMesh::Flatten(holePosList);
  if (!HoleMesh::IsFinite(outline)) {
    engine::Log::Error(
        "HoleSystem: onGenerateHole outline has a point that is not finite or too far out for "
        "a mesh; no hole is made");
    return;
  }
  const int n = static_cast<int>(outline.size());
  std::vector<int> triangles = HoleMesh::Triangles(n);
  std::vector<engine::Vec3> normals =
      HoleMesh::Normals(outline, HoleMesh::OrientationSign(outline));
  const engine::Vec3 centre = HoleMesh::Centre(outline);

  Entity* holeEntity = Singleton::instance->gameModule->GetPoolEntity(Define::Group::HoleGroup());
  HoleComponent* hole = holeEntity->GetComponent<HoleComponent>();

  // Per vertex, how squarely the edge leaving it faces away from the centre: positive where the
  // outline bulges out, negative where it folds back towards the centre. Nothing reads it.
  hole->dots.clear();
  hole->dots.reserve(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    engine::Vec3 away{outline[i].x - centre.x, 0, outline[i].z - centre.z};
    hole->dots.push_back(engine::Dot(normals[i], away.Normalized()));
  }

  // The vertices are world positions: the hole object rests at the origin, unrotated, unscaled.
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(outline);
  mesh->SetTriangles(std::move(triangles));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  hole->meshFilter->SetSharedMesh(std::move(mesh));
  hole->meshRenderer->SetMaterial(settings.holeMat);
  hole->holePoints = std::move(outline);

  // Scaling the centre object shrinks the hole about the loop's mean point.
  engine::GameObject* centreObject = holeEntity->gameObject->scene().CreateObject("HoleCentre");
  centreObject->transform().SetPosition(centre);
  holeEntity->transform->SetParent(&centreObject->transform(), true);
  hole->parentObj = &centreObject->transform();

  events_.onAddEntity.Invoke(holeEntity);
}

void HoleSystem::OnUpdate(float deltaTime) {
  const std::vector<Entity*>& holes = holeGroup->groupEntities();
  // From the last slot down; slots are read afresh because a listener may announce entities.
  for (size_t i = holes.size(); i-- > 0;) {
    Entity* holeEntity = holes[i];
    if (holeEntity == nullptr) {
      continue;
    }
    HoleComponent* hole = holeEntity->GetComponent<HoleComponent>();
    if (DropInside(*hole)) {
      events_.onDroppedSuccess.Invoke();
    }
    hole->openTime += deltaTime;
    if (hole->openTime > holeOpenTime) {
      hole->openTime = 0;
      StartClosing(holeEntity, *hole);
    }
  }
}

bool HoleSystem::DropInside(const HoleComponent& hole) {
  const engine::Vec3 up = engine::Vec3::Up();
  bool dropped = false;
  // The counts are read once: an entity announced by a listener waits for the next frame.
  const std::vector<Entity*>& obstacles = obstacleGroup->groupEntities();
  const size_t obstacleCount = obstacles.size();
  for (size_t k = 0; k < obstacleCount; ++k) {
    Entity* obstacle = obstacles[k];
    if (obstacle == nullptr) {
      continue;
    }
    // No mark is kept: the level rules take a dropped obstacle out of the groups.
    if (PointInArea::IsInside(hole.holePoints, obstacle->transform->position(), up)) {
      events_.onDropObj.Invoke(obstacle);
      dropped = true;
    }
  }
  const std::vector<Entity*>& enemies = enemyGroup->groupEntities();
  const size_t enemyCount = enemies.size();
  for (size_t k = 0; k < enemyCount; ++k) {
    Entity* enemy = enemies[k];
    if (enemy == nullptr) {
      continue;
    }
    EnemyComponent* state = enemy->GetComponent<EnemyComponent>();
    // An enemy already falling is never dropped again, whichever hole it stands in; one in the
    // air over a hole is taken only if the hole is still open when it lands.
    const EnemyKind* kind = enemy->GetComponent<EnemyKind>();
    if (state->isDrop || (kind != nullptr && kind->airborne()) ||
        !PointInArea::IsInside(hole.holePoints, enemy->transform->position(), up)) {
      continue;
    }
    state->isDrop = true;
    events_.onDropObj.Invoke(enemy);
    dropped = true;
  }
  return dropped;
}

void HoleSystem::StartClosing(Entity* holeEntity, HoleComponent& hole) {
  engine::Transform* centre = hole.parentObj;
  std::weak_ptr<const int> life = life_;
  engine::Tween::ScaleTo(*centre, engine::Vec3::Zero(), kCloseSeconds,
                         [this, holeEntity, centre, life] {
                           if (life.expired()) {
                             return;
                           }
                           // Only the close of the centre this hole still hangs from counts, so
                           // a hole closes (and is announced as removed) once.
                           HoleComponent* current = holeEntity->GetComponent<HoleComponent>();
                           if (current->parentObj == centre) {
                             FinishClosing(holeEntity);
                           }
                         });
}

void HoleSystem::FinishClosing(Entity* holeEntity) {
  HoleComponent* hole = holeEntity->GetComponent<HoleComponent>();
  engine::Transform* centre = hole->parentObj;
  hole->openTime = 0;
  hole->parentObj = nullptr;
  engine::Transform* transform = holeEntity->transform;
  transform->SetParent(nullptr, true);
  events_.onRemoveEntity.Invoke(holeEntity);

  // Back to the pool in the template's placement. Detached from a centre of zero scale, the
  // hole would keep a zero scale and the centre's position, and its next use would draw its
  // world-space mesh shrunk to a point.
  transform->SetLocalPosition(engine::Vec3::Zero());
  transform->SetLocalRotation(engine::Quat::Identity());
  transform->SetLocalScale(engine::Vec3::One());
  holeEntity->gameObject->SetActive(false);
  engine::GameObject* centreObject = centre->gameObject();
  centreObject->scene().Destroy(centreObject);
}
