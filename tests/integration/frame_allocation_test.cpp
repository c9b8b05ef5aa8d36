// Steady play allocates nothing per frame: with the character running, a hole open and the
// enemy chasing, a frame asks the heap for nothing, through operator new or the physics and
// navigation libraries' allocators (a new trail point and a new hole may).
#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/scene/transform.h"
#include "framework/ecs/entity.h"
#include "game/components/enemy_component.h"
#include "level_harness.h"
#include "test_scripts.h"
#include "tests/support/allocation_counter.h"

namespace integration {
namespace {

bool Chasing(LevelHarness& game) {
  for (RuvoUtility::Entity* enemy : game.enemies()) {
    auto* state = enemy->GetComponent<EnemyComponent>();
    if (state->isFound && !state->isDrop) {
      return true;
    }
  }
  return false;
}

// The counter itself: a test that trusts it must know it sees an allocation when one happens,
// the libraries' included.
TEST(AllocationCounter, CountsOperatorNewAndTheLibrariesAndTracesWhileTracing) {
  auto allocate = [] { return std::make_unique<std::array<char, 64>>(); };
  const long before = AllocationCount();
  StartTracingAllocations();
  auto first = allocate();
  auto second = allocate();
  StopTracingAllocations();
  auto untraced = allocate();
  EXPECT_EQ(AllocationCount() - before, 3);
  EXPECT_NE(TracedAllocationStacks().find("allocation 2:"), std::string::npos);
  EXPECT_EQ(TracedAllocationStacks().find("allocation 3:"), std::string::npos);

  const long beforeLibraries = AllocationCount();
  void* physics = btAlignedAlloc(64, 16);
  void* detour = dtAlloc(64, DT_ALLOC_PERM);
  void* recast = rcAlloc(64, RC_ALLOC_PERM);
  EXPECT_EQ(AllocationCount() - beforeLibraries, 3);
  btAlignedFree(physics);
  dtFree(detour);
  rcFree(recast);
}

TEST(SteadyPlay, AFrameWithARunningCharacterAnOpenHoleAndAChaseAllocatesNothing) {
  constexpr int kFrames = 60;
  // Level 1: a loop near the start, far from the enemy's sight, opens holes that drop nothing;
  // then the character runs north until the enemy sees it and turns back south, beside its
  // loop, with the enemy in pursuit and the holes still open.
  const std::string script = Drag(45, 375, 420)
                                 .Straight(6, 0)
                                 .Turn(110, 400)
                                 .Straight(61, 90)
                                 .Turn(12, -180)
                                 .Straight(120, -90)
                                 .Up();
  LevelHarness game;
  game.PlayScript(script);
  ASSERT_TRUE(game.StepUntil([&] { return Chasing(game); }, 400)) << "the enemy never chased";
  game.Step(20);  // the turn away
  ASSERT_FALSE(game.holes().empty()) << "no hole is open";
  const int64_t start = game.frame();
  const engine::Vec3 from = game.playerPosition();

  std::array<long, kFrames> perFrame{};
  std::string firstStacks;
  for (int i = 0; i < kFrames; ++i) {
    const long before = AllocationCount();
    StartTracingAllocations();
    game.Step();
    StopTracingAllocations();
    perFrame[static_cast<size_t>(i)] = AllocationCount() - before;
    if (firstStacks.empty() && perFrame[static_cast<size_t>(i)] > 0) {
      firstStacks = "frame " + std::to_string(game.frame()) + ":\n" + TracedAllocationStacks();
    }
  }

  // The window was steady play throughout: 60 frames at 6.5 units a second, unblocked.
  EXPECT_GT(engine::Distance(from, game.playerPosition()), 6.0f);
  EXPECT_TRUE(game.fingerHeld());
  EXPECT_TRUE(Chasing(game));
  EXPECT_FALSE(game.holes().empty()) << "the hole closed inside the window";
  EXPECT_TRUE(game.log().Analytics("level_finish").empty());
  for (const auto& line : game.log().OfType("log")) {
    EXPECT_FALSE(line["text"] == "Cross" && line["frame"] >= start) << "a new loop at " << line;
  }

  long total = 0;
  for (long count : perFrame) {
    total += count;
  }
  EXPECT_EQ(total, 0) << firstStacks;
}

}  // namespace
}  // namespace integration
