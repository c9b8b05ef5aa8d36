#include "engine/navigation/nav_mesh_agent.h"

#include "nav_test_fixture.h"

namespace engine::test {
namespace {

class NavMeshAgentTest : public NavigationTest {};

// A wall-like obstacle across the middle of a 20 x 20 floor, between start and goal.
constexpr Vec3 kStart{0, 0, -6};
constexpr Vec3 kGoal{0, 0, 6};
constexpr Vec3 kWallCentre{0, 0.5f, 0};
constexpr Vec3 kWallSize{12, 1, 1};

bool InsideWall(Vec3 p) {
  return std::fabs(p.x - kWallCentre.x) < kWallSize.x / 2 &&
         std::fabs(p.z - kWallCentre.z) < kWallSize.z / 2;
}

TEST_F(NavMeshAgentTest, GoesAroundAnEnabledObstacleAndStraightOnceItIsDisabled) {
  MakeLevel(20, 20);
  NavMeshObstacle* wall = MakeObstacle(kWallCentre, kWallSize);
  NavMeshAgent* agent = MakeAgent(kStart);
  Frames(1);
  ASSERT_TRUE(world.hasNavMesh());
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(wall->isCarving());

  const float straight = Distance(kStart, kGoal);
  bool enteredWall = false;
  ASSERT_TRUE(agent->SetDestination(kGoal));
  Trip around = RunUntilNear(*agent, kGoal, 0.3f, 1200, {},
                             [&](Vec3 p) { enteredWall = enteredWall || InsideWall(p); });
  ASSERT_TRUE(around.arrived);
  EXPECT_FALSE(enteredWall);
  EXPECT_GT(around.length, straight * 1.3f);

  ASSERT_TRUE(agent->Warp(kStart));
  wall->SetEnabled(false);
  ASSERT_TRUE(agent->SetDestination(kGoal));
  Trip through = RunUntilNear(*agent, kGoal, 0.3f, 1200);
  ASSERT_TRUE(through.arrived);
  EXPECT_LT(through.length, straight * 1.1f);
  EXPECT_LT(through.frames, around.frames);
}

TEST_F(NavMeshAgentTest, ObstacleDisabledMidwayShortensTheWayAlreadyUnderway) {
  MakeLevel(20, 20);
  NavMeshObstacle* wall = MakeObstacle(kWallCentre, kWallSize);
  NavMeshAgent* agent = MakeAgent(kStart);
  Frames(1);
  const float detour = world.PathLength(kStart, kGoal);
  ASSERT_GT(detour, 0);

  ASSERT_TRUE(agent->SetDestination(kGoal));
  Trip trip = RunUntilNear(*agent, kGoal, 0.3f, 1200, [&](int frame) {
    if (frame == 30) {
      wall->SetEnabled(false);  // dropped into a hole half a second in
    }
  });
  ASSERT_TRUE(trip.arrived);
  EXPECT_LT(trip.length, detour - 2.0f);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesItsObjectAloneAndRejoinsWhereTheObjectIs) {
  MakeLevel(20, 20);
  NavMeshAgent* agent = MakeAgent({-5, 0, 0});
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  Frames(10);
  const Vec3 moving = agent->transform()->position();
  EXPECT_GT(moving.x, -5.0f);

  agent->SetEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  const Vec3 held = agent->transform()->position();
  Frames(60);
  EXPECT_EQ(agent->transform()->position(), held);

  // While disabled something else (a falling body) moves the object; the agent does not fight it.
  agent->transform()->SetPosition({0, -3, 4});
  Frames(5);
  EXPECT_EQ(agent->transform()->position(), Vec3(0, -3, 4));

  agent->transform()->SetPosition({-2, 0, 4});
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  Frames(1);
  EXPECT_LT(Flat(agent->transform()->position(), {-2, 0, 4}), 0.2f);
}

TEST_F(NavMeshAgentTest, ObjectMovedByCodeMovesTheAgent) {
  struct Case {
    const char* name;
    bool deactivateWhileMoving;  // a pooled enemy is placed while inactive, then activated
  };
  for (const Case& c : {Case{"active", false}, Case{"pooled", true}}) {
    SCOPED_TRACE(c.name);
    GameObject* level = MakeLevel(20, 20);
    NavMeshAgent* agent = MakeAgent({-6, 0, -6});
    Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());

    const Vec3 spawn{6, 0, 6};
    if (c.deactivateWhileMoving) {
      agent->gameObject()->SetActive(false);
    }
    agent->transform()->SetPosition(spawn);
    if (c.deactivateWhileMoving) {
      agent->gameObject()->SetActive(true);
    }
    Frames(1);
    EXPECT_LT(Flat(agent->transform()->position(), spawn), 0.1f);

    const Vec3 goal{6, 0, -6};
    ASSERT_TRUE(agent->SetDestination(goal));
    Trip trip = RunUntilNear(*agent, goal, 0.3f, 600);
    ASSERT_TRUE(trip.arrived);
    EXPECT_LT(trip.length, Distance(spawn, goal) * 1.1f);  // from the spawn, not the old place

    scene().Destroy(agent->gameObject());
    scene().Destroy(level);
    Frames(1);
  }
}

TEST_F(NavMeshAgentTest, DestinationOffTheMeshIsSnappedOntoIt) {
  MakeLevel(20, 20);  // walkable to about 9.4 from the centre after the agent radius
  NavMeshAgent* agent = MakeAgent({0, 0, 0});
  Frames(1);

  struct Case {
    Vec3 target;
    bool accepted;
    Vec3 expectedMin, expectedMax;  // where the snapped destination must lie
  };
  const Case cases[] = {
      {{30, 0, 0}, true, {9, -0.3f, -0.1f}, {10, 0.3f, 0.1f}},        // beyond the edge
      {{-3, 6, 2}, true, {-3.1f, -0.3f, 1.9f}, {-2.9f, 0.3f, 2.1f}},  // above the floor
      {{500, 0, 0}, false, {}, {}},                                   // nowhere near a mesh
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
    const Vec3 before = agent->destination();
    EXPECT_EQ(agent->SetDestination(c.target), c.accepted);
    const Vec3 d = agent->destination();
    if (!c.accepted) {
      EXPECT_EQ(d, before);
      continue;
    }
    EXPECT_GE(d.x, c.expectedMin.x);
    EXPECT_LE(d.x, c.expectedMax.x);
    EXPECT_GE(d.y, c.expectedMin.y);
    EXPECT_LE(d.y, c.expectedMax.y);
    EXPECT_GE(d.z, c.expectedMin.z);
    EXPECT_LE(d.z, c.expectedMax.z);
  }

  // The agent walks to the snapped point of the edge target and stays there, on the mesh.
  ASSERT_TRUE(agent->SetDestination({30, 0, 0}));
  Trip trip = RunUntilNear(*agent, agent->destination(), 0.2f, 600);
  ASSERT_TRUE(trip.arrived) << agent->transform()->position().x << ", "
                            << agent->transform()->position().z << " for " << agent->destination().x
                            << ", " << agent->destination().z;
  Frames(120);
  EXPECT_LT(Flat(agent->transform()->position(), agent->destination()), 0.2f);
  EXPECT_LE(agent->transform()->position().x, 10.0f);
}

TEST_F(NavMeshAgentTest, AgentMadeBeforeTheMeshJoinsWhenItIsBuilt) {
  NavMeshAgent* agent = MakeAgent({-4, 0, 0});
  EXPECT_FALSE(agent->SetDestination({4, 0, 0}));  // kept for when there is a mesh
  EXPECT_FALSE(agent->isOnNavMesh());
  Frames(3);
  EXPECT_EQ(agent->transform()->position(), Vec3(-4, 0, 0));

  MakeLevel(20, 20);
  Frames(1);
  EXPECT_TRUE(agent->isOnNavMesh());
  Trip trip = RunUntilNear(*agent, {4, 0, 0}, 0.3f, 600);
  EXPECT_TRUE(trip.arrived);
}

TEST_F(NavMeshAgentTest, ChasesATargetThatMovesEveryFrame) {
  GameObject* level = MakeLevel(24, 24);
  // A wall with one gap at its east end, between the chaser and its quarry.
  AddBox(level, "Wall", {-2, 1, 0}, {20, 2, 1});
  NavMeshAgent* chaser = MakeAgent({-6, 0, -6});
  chaser->speed = 5;
  Frames(1);

  // The quarry walks west along the far side of the wall, 2 units a second.
  Vec3 quarry{6, 0, 6};
  int caughtAt = -1;
  for (int frame = 0; frame < 1800 && caughtAt < 0; ++frame) {
    quarry.x = std::max(quarry.x - 2.0f * kFrame, -9.0f);
    chaser->SetDestination(quarry);
    Frames(1);
    if (Flat(chaser->transform()->position(), quarry) < 1.0f) {
      caughtAt = frame;
    }
  }
  // Through the gap (x > 8) and back west along the wall: about 32 units at 5 a second.
  EXPECT_GE(caughtAt, 0) << "chaser ended at " << chaser->transform()->position().x << ", "
                         << chaser->transform()->position().z;
  EXPECT_LT(caughtAt, 60 * 9);
}

TEST_F(NavMeshAgentTest, LongFrameDoesNotThrowTheAgentPastItsGoal) {
  MakeLevel(20, 20);
  NavMeshAgent* agent = MakeAgent({0, 0, 0});
  agent->acceleration = 100;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({1, 0, 0}));
  runtime.RunFrame(1.0f);  // a stall: one frame of a whole second
  EXPECT_LE(agent->transform()->position().x, 1.05f);
  EXPECT_GT(agent->transform()->position().x, 0.0f);
  Frames(120);
  EXPECT_NEAR(agent->transform()->position().x, 1.0f, 0.1f);
}

TEST_F(NavMeshAgentTest, AgentBuriedByAnObstacleIsPutBackAtTheNearestFreePoint) {
  MakeLevel(30, 30);
  NavMeshAgent* agent = MakeAgent({1, 0, 0});
  Frames(1);
  // Cut in on top of the agent, wider than the crowd looks around for the mesh.
  MakeObstacle({0, 0.5f, 0}, {12, 1, 12});
  Frames(2);
  ASSERT_TRUE(agent->isOnNavMesh());
  const Vec3 freed = agent->transform()->position();
  EXPECT_GE(std::max(std::fabs(freed.x), std::fabs(freed.z)), 6.4f);
  EXPECT_LT(Flat(freed, {6.5f, 0, 0}), 1.0f) << freed.x << ", " << freed.z;  // the nearest side
  ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
  EXPECT_TRUE(RunUntilNear(*agent, {10, 0, 10}, 0.3f, 600).arrived);
}

TEST_F(NavMeshAgentTest, DestinationBuriedByAnObstacleMovesToTheNearestFreePoint) {
  MakeLevel(30, 30);
  NavMeshAgent* agent = MakeAgent({12, 0, 0});
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({1, 0, 0}));
  Frames(1);
  MakeObstacle({0, 0.5f, 0}, {12, 1, 12});
  Frames(300);
  EXPECT_LT(Flat(agent->transform()->position(), {6.6f, 0, 0}), 0.4f)
      << agent->transform()->position().x << ", " << agent->transform()->position().z;
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
  MakeLevel(20, 20);
  NavMeshAgent* agent = MakeAgent({-6, 0, 0});
  agent->stoppingDistance = 2;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  Frames(400);
  const float left = Flat(agent->transform()->position(), {6, 0, 0});
  EXPECT_GT(left, 1.5f);
  EXPECT_LT(left, 2.3f);
  // Calling it again with the same place (a chase every frame) does not restart it.
  for (int i = 0; i < 60; ++i) {
    agent->SetDestination({6, 0, 0});
    Frames(1);
  }
  EXPECT_NEAR(Flat(agent->transform()->position(), {6, 0, 0}), left, 0.05f);
}

TEST_F(NavMeshAgentTest, TurnsToFaceItsVelocityAtAngularSpeed) {
  MakeLevel(20, 20);
  NavMeshAgent* agent = MakeAgent({-6, 0, 0});
  agent->angularSpeed = 90;
  agent->acceleration = 100;  // at full speed from the first frame
  Frames(1);
  ASSERT_NEAR(Angle(agent->transform()->forward(), Vec3::Forward()), 0.0f, 1e-4f);
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));  // due +x, a quarter turn from its facing
  Frames(6);
  const float turned = Angle(agent->transform()->forward(), Vec3::Forward());
  EXPECT_GT(turned, 0.0f);
  EXPECT_LE(turned, 90.0f * 3.14159265f / 180.0f * 6 * kFrame + 1e-3f);
  Frames(60);
  EXPECT_LT(Angle(agent->transform()->forward(), Vec3::Right()), 0.05f);
}

TEST_F(NavMeshAgentTest, FieldsChangedAfterJoiningApply) {
  MakeLevel(30, 10);
  NavMeshAgent* slow = MakeAgent({-12, 0, -2});
  NavMeshAgent* fast = MakeAgent({-12, 0, 2});
  Frames(1);
  slow->speed = 1;
  fast->speed = 6;
  slow->SetDestination({12, 0, -2});
  fast->SetDestination({12, 0, 2});
  Frames(120);
  const float slowGone = slow->transform()->position().x + 12;
  const float fastGone = fast->transform()->position().x + 12;
  EXPECT_NEAR(slowGone, 2.0f, 0.5f);
  EXPECT_GT(fastGone, 8.0f);
}

TEST(NavMeshAgentWithoutWorld, DoesNothingAndDoesNotCrash) {
  Runtime runtime;
  GameObject* go = runtime.activeScene().CreateObject("Enemy");
  auto* agent = go->AddComponent<NavMeshAgent>();
  auto* obstacle = go->AddComponent<NavMeshObstacle>();
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->Warp({1, 0, 1}));
  EXPECT_FALSE(agent->isOnNavMesh());
  runtime.RunFrame(kFrame);
  obstacle->SetEnabled(false);
  agent->SetEnabled(false);
  EXPECT_EQ(go->transform().position(), Vec3::Zero());
}

}  // namespace
}  // namespace engine::test
