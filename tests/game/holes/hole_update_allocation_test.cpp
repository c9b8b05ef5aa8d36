// The hole system's update runs every frame over every open hole, enemy and obstacle, so it must
// not touch the heap.
#include <gtest/gtest.h>

#include "tests/game/holes/hole_level.h"
#include "tests/support/allocation_counter.h"

namespace holes_test {
namespace {

TEST_F(HoleLevel, UpdateWithOpenHolesAllocatesNothing) {
  for (int i = 0; i < 20; ++i) {
    AddEnemy({static_cast<float>(i % 5), 0, static_cast<float>(i / 5)});
  }
  for (int i = 0; i < 5; ++i) {
    AddObstacle({0.5f + static_cast<float>(i), 0, 0.5f});
  }
  AddObstacle({3, 0, 2});  // so that each hole has an obstacle to drop on every frame
  GenerateHole(SquareLoop(0, 0, 3));
  GenerateHole(SquareLoop(2, 1, 2));
  GenerateHole({{-1, 0, -1}, {4, 0, -1}, {1, 0, 2}, {6, 0, 6}, {-1, 0, 5}, {-1, 0, -1}});

  const long before = AllocationCount();
  for (int frame = 0; frame < 30; ++frame) {
    holes->OnUpdate(1.0f / 60.0f);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  // The frames did real work: enemies fell and the obstacles inside dropped on every frame.
  EXPECT_GT(log.dropped.size(), 30u);
  EXPECT_EQ(log.droppedSuccess, 3 * 30);
}

}  // namespace
}  // namespace holes_test
