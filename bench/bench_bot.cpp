// The bot's planning cost per frame: the plan it makes from one frame's observation, with
// 1, 5 and 20 enemies chasing the character round a level with walls and boxes, the trail at
// its longest; and the same through a persona's layer (its delayed, cut-down sight, its habits
// and its hand) for each persona. The target is 0.2 ms a frame at 20 enemies. Each benchmark
// also reports the heap allocations it makes per frame ("allocs"): none are expected once the
// persona's sight has filled its ring.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bot/human_habits.h"
#include "bot/human_sight.h"
#include "bot/observation.h"
#include "bot/persona.h"
#include "bot/planner.h"
#include "bot/pointer_driver.h"
#include "tests/support/allocation_counter.h"

namespace {

using bot::GroundBox;
using bot::Observation;
using engine::Vec3;

// Level 3's floor, walls and boxes, the character mid-level with its trail behind it, and
// `enemies` chasers spread round it at 2 to 6 units.
Observation Scene(int enemies) {
  Observation seen;
  seen.levelShown = seen.playShown = true;
  seen.ground = {-8, 8, -13, 13};
  seen.walls = {{-8.6f, -8.0f, -13, 13},
                {8.0f, 8.6f, -13, 13},
                {-8, 8, 13.0f, 13.6f},
                {-8, 8, -13.6f, -13.0f}};
  seen.obstacles = {{-3, -2, -1.5f, -0.5f}, {2, 3, -1.5f, -0.5f}, {-0.5f, 0.5f, 3.5f, 4.5f}};
  seen.playerPosition = {0, 0, -4};
  seen.playerForward = {0, 0, 1};
  for (int i = 0; i < 70; ++i) {  // 14 units of trail at 0.2 a point, curling in
    float a = 0.09f * static_cast<float>(i);
    seen.trail.push_back({2.f * std::cos(a), 0.1f, -6.f + 2.f * std::sin(a)});
  }
  for (int i = 0; i < enemies; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
    float r = 2.f + 4.f * static_cast<float>(i % 5) / 5.f;
    seen.enemies.push_back({{r * std::cos(a), 0, -4 + r * std::sin(a)}, true});
  }
  return seen;
}

void BM_PlanChased(benchmark::State& state) {
  Observation seen = Scene(static_cast<int>(state.range(0)));
  bot::Planner planner(1, false);
  long allocations = 0;
  int frame = 0;
  for (auto _ : state) {
    // The character and its chasers move a little each frame, as they do in play.
    seen.playerPosition.x = 0.5f * std::sin(0.05f * static_cast<float>(frame));
    for (auto& enemy : seen.enemies) {
      enemy.position.z += (frame % 2 == 0 ? 0.05f : -0.05f);
    }
    ++frame;
    long before = AllocationCount();
    bot::Intent intent = planner.Plan(seen);
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(intent);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlanChased)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// Arguments: enemies, then the persona's index in the table.
void BM_PersonaFrame(benchmark::State& state) {
  Observation now = Scene(static_cast<int>(state.range(0)));
  const bot::Persona& persona = bot::Personas()[static_cast<size_t>(state.range(1))];
  state.SetLabel(std::string(persona.name));
  for (size_t i = 0; i < now.enemies.size(); ++i) {
    now.enemies[i].onScreen = i % 4 != 0;  // a quarter of them off the screen
  }
  bot::HumanSight sight(persona);
  bot::Planner planner(1, false);
  bot::HumanHabits habits(persona, 1);
  bot::PointerDriver hand(persona, 1);
  hand.SetScreen(750, 1335);
  int64_t frame = 0;
  auto step = [&] {
    now.playerPosition.x = 0.5f * std::sin(0.05f * static_cast<float>(frame));
    for (auto& enemy : now.enemies) {
      enemy.position.z += (frame % 2 == 0 ? 0.05f : -0.05f);
    }
    const Observation& seen = sight.See(now);
    auto event = hand.Next(habits.Shape(planner.Plan(seen), seen), ++frame);
    benchmark::DoNotOptimize(event);
  };
  for (int warm = 0; warm < 60; ++warm) {
    step();  // the sight's ring fills
  }
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    step();
    allocations += AllocationCount() - before;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PersonaFrame)->ArgsProduct({{1, 5, 20}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
