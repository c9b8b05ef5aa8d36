// Navigation figures: a crowd of chasing agents, a level's mesh build, obstacle switches.
// Each benchmark also reports the heap allocations it makes per iteration ("allocs"), counting
// both C++ allocations and the navigation library's own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/scene/runtime.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// A square level of `side` units with `walls` solid boxes on a grid and `obstacles` run-time
// obstacles; the surface is built by the first Step the caller runs.
struct Level {
  Runtime runtime;
  NavigationWorld& world;
  GameObject* root = nullptr;
  NavMeshSurface* surface = nullptr;
  std::vector<NavMeshObstacle*> obstacles;

  Level(float side, int walls, int obstacleCount, float cellSize = 0.3f)
      : world(NavigationWorld::Install(runtime)) {
    RegisterNavigationTypes();
    Scene& scene = runtime.activeScene();
    root = scene.CreateObject("Level");
    GameObject* floor = scene.CreateObject("Floor", &root->transform());
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<NavMeshSource>()->size = {side, 1, side};
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(walls))));
    for (int i = 0; i < walls; ++i) {
      GameObject* wall = scene.CreateObject("Wall", &root->transform());
      const float gx = (static_cast<float>(i % perRow) + 0.5f) / static_cast<float>(perRow);
      const float gz = (static_cast<float>(i / perRow) + 0.5f) / static_cast<float>(perRow);
      wall->transform().SetPosition({(gx - 0.5f) * side * 0.8f, 1, (gz - 0.5f) * side * 0.8f});
      wall->AddComponent<NavMeshSource>()->size = {side * 0.1f, 2, 1};
    }
    for (int i = 0; i < obstacleCount; ++i) {
      GameObject* go = scene.CreateObject("Obstacle");
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(obstacleCount);
      go->transform().SetPosition({std::cos(a) * side * 0.3f, 0.5f, std::sin(a) * side * 0.3f});
      auto* obstacle = go->AddComponent<NavMeshObstacle>();
      obstacle->size = {1.5f, 1, 1.5f};
      obstacles.push_back(obstacle);
    }
    surface = root->AddComponent<NavMeshSurface>();
    surface->cellSize = cellSize;
  }
};

void BM_CrowdUpdate100Chasing(benchmark::State& state) {
  Level level(40, 10, 10);
  level.runtime.RunFrame(kFrame);  // Start builds the mesh
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    GameObject* go = level.runtime.activeScene().CreateObject("Enemy");
    go->transform().SetPosition({-18.0f + 3.6f * static_cast<float>(i % 10), 0,
                                 -18.0f + 3.6f * static_cast<float>(i / 10)});
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  // The quarry circles the middle of the level; every agent is sent after it every frame.
  float t = 0;
  auto frame = [&] {
    t += kFrame;
    const Vec3 quarry{std::cos(t * 0.5f) * 12, 0, std::sin(t * 0.5f) * 12};
    for (NavMeshAgent* a : agents) {
      a->SetDestination(quarry);
    }
    level.world.Step(kFrame);
  };
  for (int i = 0; i < 120; ++i) {
    frame();  // paths planned, crowd under way
  }
  const long before = AllocationCount();
  for (auto _ : state) {
    frame();
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CrowdUpdate100Chasing)->Unit(benchmark::kMillisecond);

void BM_BuildNavMesh(benchmark::State& state) {
  const float side = static_cast<float>(state.range(0));
  const int boxes = static_cast<int>(state.range(1));
  Level level(side, boxes, 0);
  const long before = AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.surface->BuildNavMesh());
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
  if (!level.world.hasNavMesh()) {
    state.SkipWithError("no mesh was built");
  }
}
// 40 x 40 with 10 boxes; 50 x 50 with 20 boxes for comparison with earlier figures.
BENCHMARK(BM_BuildNavMesh)->Args({40, 10})->Args({50, 20})->Unit(benchmark::kMillisecond);

// One obstacle switched on (range 1) or off (range 0), with the navigation step that cuts it in
// or out of the tiles it touches.
void BM_ObstacleSwitch(benchmark::State& state) {
  const bool enable = state.range(0) != 0;
  Level level(40, 10, 1);
  level.runtime.RunFrame(kFrame);
  NavMeshObstacle* obstacle = level.obstacles.front();
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    obstacle->SetEnabled(!enable);
    level.world.Step(kFrame);
    const long before = AllocationCount();
    state.ResumeTiming();
    obstacle->SetEnabled(enable);
    level.world.Step(kFrame);
    state.PauseTiming();
    allocs += AllocationCount() - before;
    state.ResumeTiming();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ObstacleSwitch)->ArgName("enable")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
