/*
 * Gathers walkable boxes from an object's hierarchy and has the NavigationWorld build the mesh
 * from them. The surface keeps no mesh of its own: it passes copies of its settings and the
 * collected geometry to the world, and asks the world who the owner is. The first build waits for
 * Start; after that each OnEnable builds again and OnDisable gives the mesh up.
 */
#include "engine/navigation/nav_mesh_surface.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/walkable_geometry.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"

// The setting names here are the ones ValidateBuildSettings begins its messages with, and
// BuildNavMesh reports them as the failing field, so the two must stay alike.
LT_REFLECT(engine::NavMeshSurface, "NavMeshSurface",
           t.Field("cellSize", &engine::NavMeshSurface::cellSize)
               .Field("cellHeight", &engine::NavMeshSurface::cellHeight)
               .Field("agentRadius", &engine::NavMeshSurface::agentRadius)
               .Field("agentHeight", &engine::NavMeshSurface::agentHeight)
               .Field("maxClimb", &engine::NavMeshSurface::maxClimb)
               .Field("maxSlope", &engine::NavMeshSurface::maxSlope)
               .Field("tileSize", &engine::NavMeshSurface::tileSize)
               .Field("useColliders", &engine::NavMeshSurface::useColliders);)

namespace engine {
namespace {

// Walks the hierarchy depth first. An inactive object ends its whole branch, and so does an
// obstacle or agent below the root; the root itself may carry either and still be collected.
void Collect(const GameObject& go, bool isRoot, const WalkableBoxReader* reader,
             WalkableGeometry& out) {
  if (!go.activeInHierarchy()) {
    return;
  }
  // Only presence counts, not whether the component is enabled, so an obstacle that is off during
  // the build does not become part of the floor.
  if (!isRoot && (go.GetComponent<NavMeshObstacle>() != nullptr ||
                  go.GetComponent<NavMeshAgent>() != nullptr)) {
    return;
  }
  for (const auto& c : go.components()) {
    if (!c->enabled()) {
      continue;
    }
    Vec3 center, size;
    // A NavMeshSource is taken directly and never offered to the reader, so sources work without
    // one.
    if (auto* source = dynamic_cast<const NavMeshSource*>(c.get())) {
      out.AddBox(go.transform(), source->center, source->size);
    } else if (reader != nullptr && reader->ReadBox(*c, center, size)) {
      out.AddBox(go.transform(), center, size);
    }
  }
  const Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    Collect(*t.GetChild(i)->gameObject(), false, reader, out);
  }
}

}  // namespace

NavigationWorld* NavMeshSurface::World() const {
  return Runtime::HasCurrent() ? Runtime::Current().GetService<NavigationWorld>() : nullptr;
}

void NavMeshSurface::CollectGeometry(WalkableGeometry& out, const WalkableBoxReader* reader) const {
  if (gameObject() != nullptr) {
    // Passing no reader is how useColliders = false limits the walk to NavMeshSource boxes.
    Collect(*gameObject(), true, useColliders ? reader : nullptr, out);
  }
}

bool NavMeshSurface::BuildNavMesh() {
  NavigationWorld* world = World();
  if (world == nullptr) {
    return false;
  }
  // maxObstacles is not a field of the surface and keeps its default of 256.
  nav_detail::NavMeshBuildSettings settings;
  settings.cellSize = cellSize;
  settings.cellHeight = cellHeight;
  settings.agentRadius = agentRadius;
  settings.agentHeight = agentHeight;
  settings.maxClimb = maxClimb;
  settings.maxSlope = maxSlope;
  settings.tileSize = tileSize;
  // The builder validates again, but checking here gives an error tied to one field, and spares
  // collecting geometry for settings that cannot work.
  std::string error = nav_detail::ValidateBuildSettings(settings);
  if (!error.empty()) {
    // "field: expected ..., got ...": the field joins the JSON path.
    const size_t colon = error.find(": ");
    // "tileSize: expected ..." is split into the field "tileSize" and the text "expected ...",
    // skipping the two characters of the separator.
    Log::Error(ContentMessage(*this, error.substr(0, colon), error.substr(colon + 2)));
    return false;
  }
  WalkableGeometry geometry;
  CollectGeometry(geometry, world->boxReader());
  if (geometry.empty()) {
    Log::Error(ContentMessage(*this, "",
                              std::string("expected walkable geometry (a NavMeshSource") +
                                  (useColliders ? " or a box collider" : "") +
                                  ") in its hierarchy, got none"));
    return false;
  }
  if (!world->Build(*this, settings, geometry, error)) {
    Log::Error(ContentMessage(*this, "", error));
    return false;
  }
  return true;
}

bool NavMeshSurface::isBuilt() const {
  NavigationWorld* world = World();
  return world != nullptr && world->owner() == this;
}

void NavMeshSurface::Start() {
  hasStarted_ = true;
  BuildNavMesh();
}

// An enable that comes before Start builds nothing; otherwise the mesh would be built twice, the
// first time before the level is placed.
void NavMeshSurface::OnEnable() {
  if (hasStarted_) {
    BuildNavMesh();
  }
}

void NavMeshSurface::OnDisable() {
  // The world can be gone while the runtime shuts down. Release is called whether or not this
  // surface owns the current mesh.
  if (NavigationWorld* world = World()) {
    world->Release(*this);
  }
}

}  // namespace engine
