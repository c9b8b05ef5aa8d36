#include "engine/navigation/nav_mesh_surface.h"

#include <limits>

#include "engine/navigation/walkable_geometry.h"
#include "engine/scene/reflection.h"
#include "nav_test_fixture.h"

namespace engine::test {

// Stands in for a physics box collider: the surface reads it through its reflected fields.
class TestBoxCollider : public Component {
 public:
  LT_REFLECT_DECLARE()
  Vec3 center{};
  Vec3 size{1, 1, 1};
  // Set for a volume that only detects overlap; such a box must stay out of the mesh.
  bool isTrigger = false;
};

}  // namespace engine::test

// The type name is the string later given to ReflectedBoxReader, and the fields are found by these
// names, so renaming one here breaks the lookup.
LT_REFLECT(engine::test::TestBoxCollider, "TestBoxCollider",
           t.Field("center", &engine::test::TestBoxCollider::center)
               .Field("size", &engine::test::TestBoxCollider::size)
               .Field("isTrigger", &engine::test::TestBoxCollider::isTrigger);)

namespace engine::test {
namespace {

class NavMeshSurfaceTest : public NavigationTest {};

TEST_F(NavMeshSurfaceTest, BadSettingsAreReportedByFieldAndBuildNothing) {
  struct Case {
    const char* field;
    std::function<void(NavMeshSurface&)> set;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"cellSize", [](NavMeshSurface& s) { s.cellSize = 0; }},
      {"cellHeight", [](NavMeshSurface& s) { s.cellHeight = -1; }},
      {"agentRadius", [](NavMeshSurface& s) { s.agentRadius = -0.1f; }},
      {"agentHeight", [nan](NavMeshSurface& s) { s.agentHeight = nan; }},
      {"maxClimb", [](NavMeshSurface& s) { s.maxClimb = -1; }},
      {"maxSlope", [](NavMeshSurface& s) { s.maxSlope = 90; }},
      {"tileSize", [](NavMeshSurface& s) { s.tileSize = 4; }},
      {"cellSize", [](NavMeshSurface& s) { s.cellSize = 0.0001f; }},  // far too many tiles
  };
  GameObject* level = MakeLevel(20, 20);
  Frames(1);
  ASSERT_TRUE(surface->isBuilt());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    errors.clear();
    // Rebuilt from scratch: a fresh surface with one bad field.
    scene().Destroy(level);
    Frames(1);
    EXPECT_FALSE(world.hasNavMesh());
    level = MakeLevel(20, 20);
    c.set(*surface);
    Frames(1);
    EXPECT_FALSE(world.hasNavMesh());
    EXPECT_FALSE(surface->isBuilt());
    // Made by code: named by type and object, then the field, then what was expected.
    EXPECT_TRUE(LoggedErrorContaining(
        "NavMeshSurface on \"Level\": " + std::string(c.field) + ": expected", ", got"))
        << (errors.empty() ? "no error" : errors.front());
  }
}

TEST_F(NavMeshSurfaceTest, LevelWithoutGeometryIsReported) {
  GameObject* level = scene().CreateObject("Level");
  level->AddComponent<NavMeshSurface>();
  Frames(1);
  EXPECT_FALSE(world.hasNavMesh());
  EXPECT_TRUE(
      LoggedErrorContaining("NavMeshSurface on \"Level\": expected walkable geometry", "got none"));
}

TEST_F(NavMeshSurfaceTest, DestroyedSurfaceReleasesTheMeshAndANewOneTakesTheAgentsBack) {
  GameObject* level = MakeLevel(20, 20);
  NavMeshAgent* agent = MakeAgent({0, 0, 0});
  Frames(1);
  ASSERT_TRUE(agent->isOnNavMesh());
  agent->SetDestination({5, 0, 0});
  Frames(10);

  scene().Destroy(level);  // the scene reload of a persistent agent's view
  Frames(1);
  EXPECT_FALSE(world.hasNavMesh());
  EXPECT_FALSE(agent->isOnNavMesh());
  // Without a mesh the agent must leave its object where it is, although it still had a
  // destination.
  const Vec3 held = agent->transform()->position();
  Frames(10);
  EXPECT_EQ(agent->transform()->position(), held);

  // The next level lies elsewhere; the agent is placed on it by code and joins.
  GameObject* next = scene().CreateObject("Level");
  next->transform().SetPosition({100, 0, 0});
  next->AddComponent<NavMeshSurface>();
  AddBox(next, "Floor", {100, -0.5f, 0}, {10, 1, 10});
  // The new floor covers x from 95 to 105. The agent was left near the origin, far from it, and
  // has to be moved here before the frame in which it joins.
  agent->transform()->SetPosition({100, 0, 0});
  Frames(1);
  EXPECT_TRUE(world.hasNavMesh());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({103, 0, 0}));
  EXPECT_TRUE(RunUntilNear(*agent, {103, 0, 0}, 0.3f, 300).arrived);
}

TEST_F(NavMeshSurfaceTest, StepsUpToMaxClimbAreWalkable) {
  struct Case {
    float stepHeight;
    bool reachable;
  };
  for (const Case& c : {Case{0.3f, true}, Case{1.0f, false}}) {
    SCOPED_TRACE(c.stepHeight);
    GameObject* level = MakeLevel(20, 20);
    // Centring the box at half its height puts its base on the floor at y = 0 and its top at
    // stepHeight.
    AddBox(level, "Platform", {5, c.stepHeight / 2, 0}, {6, c.stepHeight, 6});
    Frames(1);
    const float length = world.PathLength({-5, 0, 0}, {5, c.stepHeight, 0});
    if (c.reachable) {
      // The endpoints are 10 apart along x; the tolerance leaves room for the small climb.
      EXPECT_NEAR(length, 10.0f, 0.3f);
    } else {
      EXPECT_LT(length, 0);
    }
    // Clears the level so that the next case does not build with this platform still in place.
    scene().Destroy(level);
    Frames(1);
  }
}

TEST_F(NavMeshSurfaceTest, InactiveChildrenAndRotatedScaledBoxesAreHandled) {
  GameObject* level = MakeLevel(20, 20);
  // It spans the full depth of the floor, so baking it by mistake would leave no path at all along
  // x.
  GameObject* hidden = AddBox(level, "HiddenWall", {0, 1, 0}, {1, 2, 20});
  hidden->SetActive(false);
  // A wall made of a unit box scaled and turned a quarter: it runs along x, across the z path.
  GameObject* wall = AddBox(level, "Wall", {0, 1, 4}, {1, 1, 1});
  // The scale makes the box 16 long in z, and the quarter turn lays that length along x, from -8
  // to 8 at z = 4. The direct way from z = 1 to z = 7 is 6 units, so a length above 10 shows that
  // both scale and rotation were applied.
  wall->transform().SetLocalScale({1, 2, 16});
  wall->transform().SetRotation(Quat::Euler(0, 90, 0));
  Frames(1);
  EXPECT_NEAR(world.PathLength({-8, 0, 0}, {8, 0, 0}), 16.0f, 0.2f);  // the hidden wall is out
  EXPECT_GT(world.PathLength({0, 0, 1}, {0, 0, 7}), 10.0f);           // around the turned wall
}

TEST_F(NavMeshSurfaceTest, ReadsCollidersThroughTheBoxReaderButNotTriggersOrObstacles) {
  world.SetBoxReader(std::make_unique<ReflectedBoxReader>("TestBoxCollider"));
  GameObject* level = scene().CreateObject("Level");
  GameObject* floor = scene().CreateObject("Floor", &level->transform());
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<TestBoxCollider>()->size = {20, 1, 20};
  // A trigger volume across the way: not solid.
  GameObject* zone = scene().CreateObject("Zone", &level->transform());
  zone->transform().SetPosition({0, 1, 0});
  auto* trigger = zone->AddComponent<TestBoxCollider>();
  trigger->size = {1, 2, 20};
  trigger->isTrigger = true;
  // A droppable crate with its own collider: cut in as an obstacle, never baked.
  GameObject* crate = scene().CreateObject("Crate", &level->transform());
  crate->transform().SetPosition({4, 0.5f, 0});
  crate->AddComponent<TestBoxCollider>()->size = {1, 1, 20};
  crate->AddComponent<NavMeshObstacle>()->size = {1, 1, 20};
  surface = level->AddComponent<NavMeshSurface>();
  Frames(1);
  ASSERT_TRUE(world.hasNavMesh());

  EXPECT_NEAR(world.PathLength({-8, 0, 0}, {2, 0, 0}), 10.0f, 0.2f);  // through the trigger
  EXPECT_LT(world.PathLength({2, 0, 0}, {8, 0, 0}), 0);               // the crate blocks
  crate->GetComponent<NavMeshObstacle>()->SetEnabled(false);
  Frames(1);
  EXPECT_NEAR(world.PathLength({2, 0, 0}, {8, 0, 0}), 6.0f, 0.2f);

  // Without colliders the surface has nothing to build from.
  scene().Destroy(level);
  Frames(1);
  errors.clear();
  GameObject* bare = scene().CreateObject("Level");
  GameObject* floor2 = scene().CreateObject("Floor", &bare->transform());
  floor2->AddComponent<TestBoxCollider>()->size = {20, 1, 20};
  bare->AddComponent<NavMeshSurface>()->useColliders = false;
  Frames(1);
  EXPECT_FALSE(world.hasNavMesh());
  EXPECT_TRUE(LoggedErrorContaining("expected walkable geometry (a NavMeshSource) in its hierarchy",
                                    "got none"));
}

TEST_F(NavMeshSurfaceTest, ReEnabledSurfaceRebuildsFromTheCurrentLayout) {
  GameObject* level = MakeLevel(20, 20);
  Frames(1);
  EXPECT_NEAR(world.PathLength({-8, 0, 0}, {8, 0, 0}), 16.0f, 0.2f);
  surface->SetEnabled(false);
  EXPECT_FALSE(world.hasNavMesh());
  // Added while the surface is off. It reaches across the whole floor, so a mesh that includes it
  // has no path from one side to the other.
  AddBox(level, "Wall", {0, 1, 0}, {1, 2, 20});
  surface->SetEnabled(true);
  // Enabling the surface again builds at once, with no frame in between, unlike the first build of
  // a new surface.
  EXPECT_TRUE(world.hasNavMesh());
  EXPECT_LT(world.PathLength({-8, 0, 0}, {8, 0, 0}), 0);
}

}  // namespace
}  // namespace engine::test
