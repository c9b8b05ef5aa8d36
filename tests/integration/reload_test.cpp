// Hundreds of attempts at a level in one process: every "next" reloads the scene, and the
// reloads leave nothing behind (the sanitizer build also checks every access on the way).
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tween_runner.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "level_harness.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (its interface header is not installed here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace integration {
namespace {

// Bytes the program holds on the heap right now.
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Raises onGameNextLevel where a button click would, in the UI phase of a frame, once the
// level is ready, until `limit` raises; the reload then happens at the end of that frame.
class NextLevelPresser : public engine::FrameHandler {
 public:
  NextLevelPresser(LevelHarness& game, int limit) : game_(game), limit_(limit) {}
  void RunPhase(engine::FramePhase, float) override {
    if (raised_ < limit_ && game_.ready()) {
      ++raised_;
      RuvoUtility::Singleton::instance->gameEvent->onGameNextLevel.Invoke();
    }
  }

 private:
  LevelHarness& game_;
  int limit_;
  int raised_ = 0;
};

struct Footprint {
  size_t sceneObjects;
  size_t persistentObjects;
  size_t routines;
  int tweens;
  size_t heapBytes;
};

Footprint Measure(LevelHarness& game) {
  engine::Runtime& runtime = game.runtime();
  auto* tweens = runtime.GetService<engine::TweenRunner>();
  return {runtime.activeScene().objects().size(), runtime.persistentScene().objects().size(),
          runtime.routines().Count(), tweens != nullptr ? tweens->runningCount() : -1,
          LiveHeapBytes()};
}

TEST(SceneReloads, FiveHundredReloadsLeaveNothingBehind) {
  constexpr int kWarmUp = 50;
  constexpr int kReloads = 500;
  // A leak of one level's worth (its objects, a pool of 100 enemies, a navigation mesh) is
  // hundreds of kilobytes; this allows a few bytes a reload for caches settling.
  constexpr size_t kAllowedGrowth = 64 * 1024;

  LevelHarness::Setup setup;
  setup.keepEvents = false;
  LevelHarness game(setup);
  NextLevelPresser presser(game, kReloads);
  game.runtime().AddFrameHandler(engine::FramePhase::UiEvents, &presser);

  // Each attempt: start-up takes six frames, the press one more, so about eight frames a reload.
  auto reachReady = [&](int reloads) {
    return game.StepUntil([&] { return game.sceneLoads() == reloads + 1 && game.ready(); },
                          20 * (reloads + 1));
  };
  ASSERT_TRUE(reachReady(kWarmUp));
  const Footprint before = Measure(game);
  ASSERT_TRUE(reachReady(kReloads)) << "stopped after " << game.sceneLoads() - 1 << " reloads";
  const Footprint after = Measure(game);
  game.runtime().RemoveFrameHandler(&presser);

  EXPECT_EQ(after.sceneObjects, before.sceneObjects);
  EXPECT_EQ(after.persistentObjects, before.persistentObjects);
  EXPECT_EQ(after.routines, before.routines);
  EXPECT_EQ(after.tweens, before.tweens);
  EXPECT_LE(after.heapBytes, before.heapBytes + kAllowedGrowth)
      << "the heap grew by " << (after.heapBytes - before.heapBytes) << " bytes over "
      << kReloads - kWarmUp << " reloads";
}

}  // namespace
}  // namespace integration
