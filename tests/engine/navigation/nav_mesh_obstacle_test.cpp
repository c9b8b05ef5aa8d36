/*
 * Measures path lengths across a flat floor to show that obstacles cut the mesh while enabled and
 * give the ground back afterwards. A test changes an obstacle, runs a frame so the change reaches
 * the mesh, and then asks the world for a path. A negative length means there is no path.
 */
#include "engine/navigation/nav_mesh_obstacle.h"

#include "nav_test_fixture.h"

namespace engine::test {
namespace {

class NavMeshObstacleTest : public NavigationTest {};

constexpr Vec3 kWest{-8, 0, 0};
constexpr Vec3 kEast{8, 0, 0};

TEST_F(NavMeshObstacleTest, EnabledObstacleLengthensThePathAndDisablingRestoresIt) {
  MakeLevel(20, 20);
  // The wall covers z from -7 to 7 on a floor reaching 10 either way, so a way round both ends
  // remains and the path grows instead of failing.
  NavMeshObstacle* wall = MakeObstacle({0, 0.5f, 0}, {1, 1, 14});
  Frames(1);
  const float blocked = world.PathLength(kWest, kEast);
  wall->SetEnabled(false);
  // The flag drops at once, but the path is measured after a frame, when the mesh has been
  // updated.
  EXPECT_FALSE(wall->isCarving());
  Frames(1);
  const float open = world.PathLength(kWest, kEast);
  EXPECT_NEAR(open, 16.0f, 0.2f);
  EXPECT_GT(blocked, open + 2.0f);

  wall->SetEnabled(true);
  Frames(1);
  EXPECT_NEAR(world.PathLength(kWest, kEast), blocked, 0.05f);
}

TEST_F(NavMeshObstacleTest, DeactivatingOrDestroyingTheObjectOpensTheWay) {
  MakeLevel(20, 20);
  NavMeshObstacle* a = MakeObstacle({0, 0.5f, 0}, {1, 1, 14});
  Frames(1);
  const float blocked = world.PathLength(kWest, kEast);
  a->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_NEAR(world.PathLength(kWest, kEast), 16.0f, 0.2f);
  a->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_NEAR(world.PathLength(kWest, kEast), blocked, 0.05f);
  scene().Destroy(a->gameObject());
  Frames(2);
  EXPECT_NEAR(world.PathLength(kWest, kEast), 16.0f, 0.2f);
}

TEST_F(NavMeshObstacleTest, FollowsItsObjectWhenMovedAndTurned) {
  MakeLevel(20, 20);
  // Here the wall covers z from 5 to 19, clear of the straight path along z = 0.
  NavMeshObstacle* wall = MakeObstacle({0, 0.5f, 12}, {1, 1, 14});  // off to the side: no effect
  Frames(1);
  EXPECT_NEAR(world.PathLength(kWest, kEast), 16.0f, 0.2f);
  wall->transform()->SetPosition({0, 0.5f, 0});
  Frames(1);
  const float blocked = world.PathLength(kWest, kEast);
  EXPECT_GT(blocked, 20.0f);

  // Turned by 45 degrees (its length toward north-east) it lies across the north-west to
  // south-east diagonal and along the other one.
  wall->transform()->SetRotation(Quat::Euler(0, 45, 0));
  Frames(1);
  // Both diagonals are about 17 units long, so the difference comes from the wall and not from the
  // endpoints.
  const float across = world.PathLength({-6, 0, 6}, {6, 0, -6});
  const float along = world.PathLength({-6, 0, -6}, {6, 0, 6});
  EXPECT_GT(across, along + 3.0f);
  EXPECT_LT(along, Distance({-6, 0, -6}, {6, 0, 6}) + 1.5f);
}

TEST_F(NavMeshObstacleTest, ObstacleOutsideEveryTileTakesNoSlot) {
  MakeLevel(20, 20);
  NavMeshObstacle* far = MakeObstacle({100, 0.5f, 100}, {2, 1, 2});
  Frames(1);
  EXPECT_FALSE(far->isCarving());
  // More toggles than the tile cache has obstacle slots.
  for (int i = 0; i < 300; ++i) {
    // Even steps disable and odd ones enable, so the loop ends enabled. If failed attempts used up
    // slots, the wall added below could not carve.
    far->SetEnabled(i % 2 == 1);
    Frames(1);
  }
  NavMeshObstacle* wall = MakeObstacle({0, 0.5f, 0}, {1, 1, 14});
  Frames(1);
  EXPECT_TRUE(wall->isCarving());
  EXPECT_GT(world.PathLength(kWest, kEast), 18.0f);
}

TEST_F(NavMeshObstacleTest, ManyChangesInOneFrameAllApply) {
  MakeLevel(40, 40);
  // A fence across the whole floor, of more posts than the tile cache takes requests for in one
  // update.
  std::vector<NavMeshObstacle*> posts;
  for (int i = 0; i < 109; ++i) {
    // The centres run from -19.5 to 19.38. Posts 0.2 wide at a spacing of 0.36 leave gaps of 0.16,
    // too narrow for an agent.
    posts.push_back(MakeObstacle({-19.5f + 0.36f * static_cast<float>(i), 0.5f, 0}, {0.2f, 1, 1}));
  }
  Frames(1);
  for (NavMeshObstacle* p : posts) {
    EXPECT_TRUE(p->isCarving());
  }
  EXPECT_LT(world.PathLength({0, 0, -5}, {0, 0, 5}), 0);  // a closed fence: no way through
  for (NavMeshObstacle* p : posts) {
    p->SetEnabled(false);
  }
  Frames(1);
  EXPECT_NEAR(world.PathLength({0, 0, -5}, {0, 0, 5}), 10.0f, 0.2f);
}

TEST_F(NavMeshObstacleTest, ObstaclesWaitingForAMeshAreCutInWhenItIsBuilt) {
  // Made before any floor exists, so the obstacle must be remembered until the mesh appears.
  NavMeshObstacle* wall = MakeObstacle({0, 0.5f, 0}, {1, 1, 14});
  Frames(1);
  EXPECT_FALSE(wall->isCarving());
  MakeLevel(20, 20);
  Frames(1);
  EXPECT_TRUE(wall->isCarving());
  EXPECT_GT(world.PathLength(kWest, kEast), 18.0f);
}

}  // namespace
}  // namespace engine::test
