// The loop test's cost per new trail point: one call of FindTrailLoop on the trail as it stands
// when a point has been appended. A running character appends a point about every other frame,
// so this runs some 30 times a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/core/vec.h"
#include "game/geometry/trail_loop.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.2167f;  // 6.5 units a second, a point every other 1/60 s frame
constexpr float kTurnPerPoint = 9.0f * 2.0f / 60.0f;  // radians: the character's turn rate

// A character that keeps turning toward a finger whose direction jumps every few points, as a
// player circling enemies does: loops open and close all the time. Points from `origin` on.
std::vector<Vec3> Walk(Vec3 origin, std::size_t points, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> angle(-3.14159265f, 3.14159265f);
  std::uniform_int_distribution<int> hold(3, 30);
  std::vector<Vec3> walk;
  Vec3 p = origin;
  float heading = 0;
  float target = angle(random);
  int untilChange = hold(random);
  while (walk.size() < points) {
    walk.push_back(p);
    if (--untilChange == 0) {
      target = angle(random);
      untilChange = hold(random);
    }
    const float remaining = std::remainder(target - heading, 6.2831853f);
    heading += std::clamp(remaining, -kTurnPerPoint, kTurnPerPoint);
    p = p + Vec3{std::cos(heading), 0, std::sin(heading)} * kStep;
  }
  return walk;
}

// Each call sees the trail of the last `trailPoints` points of a long walk, one point further
// on each time: the length limit keeps the trail at 14 units (65 points), 28 with the special
// cut (130).
void BM_LoopTestPerNewPoint(benchmark::State& state) {
  const auto trailPoints = static_cast<std::size_t>(state.range(0));
  const std::vector<Vec3> walk = Walk({3.1f, 0.1f, -4.7f}, 20000, 7);
  std::vector<Vec3> loop;
  loop.reserve(walk.size());
  std::size_t end = trailPoints;
  int64_t loops = 0;
  for (auto _ : state) {
    const std::span<const Vec3> trail(walk.data() + end - trailPoints, trailPoints);
    const bool found = FindTrailLoop(trail, loop);
    benchmark::DoNotOptimize(found);
    loops += found ? 1 : 0;
    end = end + 1 < walk.size() ? end + 1 : trailPoints;
  }
  state.counters["loops/call"] =
      benchmark::Counter(static_cast<double>(loops), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoopTestPerNewPoint)->Arg(65)->Arg(130)->Arg(512);

// The longest call: an open arc that crosses nothing, so every older segment is tested.
void BM_LoopTestOpenArc(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  std::vector<Vec3> arc;
  const float radius = 0.6f * kStep * static_cast<float>(points) / 6.2831853f + 1.0f;
  for (std::size_t k = 0; k < points; ++k) {
    const float a = kStep / radius * static_cast<float>(k);
    arc.push_back({radius * std::cos(a), 0.1f, radius * std::sin(a)});
  }
  std::vector<Vec3> loop;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindTrailLoop(arc, loop));
  }
}
BENCHMARK(BM_LoopTestOpenArc)->Arg(65)->Arg(130)->Arg(512);

// A straight run, each point the last plus one step, as a character running straight leaves
// it: collinear up to rounding, so the float side tests pass by rounding alone for some older
// segments and the exact test has to turn them down, often on its exact branch.
void BM_LoopTestStraightRun(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  std::vector<Vec3> run;
  Vec3 p{-2.81f, 0.1f, -6.93f};
  const Vec3 step = Vec3{std::cos(1.03f), 0, std::sin(1.03f)} * kStep;
  for (std::size_t k = 0; k < points; ++k) {
    run.push_back(p);
    p = p + step;
  }
  std::vector<Vec3> loop;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindTrailLoop(run, loop));
  }
}
BENCHMARK(BM_LoopTestStraightRun)->Arg(65)->Arg(130);

}  // namespace

BENCHMARK_MAIN();
