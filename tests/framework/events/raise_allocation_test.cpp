// Channels are raised every frame (touch moves, inverse kinematics, hole checks), so a raise must
// not touch the heap. This program counts every global allocation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/vec.h"
#include "framework/events/game_event.h"
#include "tests/support/allocation_counter.h"

namespace RuvoUtility {
namespace {

struct Listener {
  float sum = 0;
  int calls = 0;
  void OnMove(engine::Vec3 p) { sum += p.x; }
  void OnHole(const std::vector<engine::Vec3>& outline) {
    sum += static_cast<float>(outline.size());
  }
  void OnPool(int64_t key, EntityComponent*, int32_t count) {
    sum += static_cast<float>(key + count);
  }
  void OnDropped() { ++calls; }
};

TEST(ChannelRaise, AllocatesNothing) {
  GameEvent events;
  std::vector<Listener> listeners(8);
  for (Listener& l : listeners) {
    events.onOneTouchMove.AddListener(&l, &Listener::OnMove);
    events.onGenerateHole.AddListener(&l, &Listener::OnHole);
    events.onSetPool.AddListener(&l, &Listener::OnPool);
    events.onDroppedSuccess.AddListener(&l, &Listener::OnDropped);
  }
  std::vector<engine::Vec3> outline(16);

  // The counter must see the program's allocations, or the check below would prove nothing.
  long probe = AllocationCount();
  auto box = std::make_unique<int>(1);
  ASSERT_GT(AllocationCount(), probe);

  long before = AllocationCount();
  for (int frame = 0; frame < 100; ++frame) {
    events.onOneTouchMove.Invoke(engine::Vec3{1, 0, 0});
    events.onGenerateHole.Invoke(outline);
    events.onSetPool.Invoke(2, nullptr, 3);
    events.onDroppedSuccess.Invoke();
  }
  long after = AllocationCount();

  EXPECT_EQ(after - before, 0);
  EXPECT_EQ(listeners[0].calls, 100);
  EXPECT_FLOAT_EQ(listeners[7].sum, 100 * (1 + 16 + 5));
}

}  // namespace
}  // namespace RuvoUtility
