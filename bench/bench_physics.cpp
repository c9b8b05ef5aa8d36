// Physics costs of a level: the enemies' sight rays, and a frame of moving kinematic capsules
// with a step and the frame's ray casts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/runtime.h"

namespace {

using namespace engine;

constexpr int kPlayerLayer = 6;
constexpr int kEnemyLayer = 7;
constexpr int kObstacleLayer = 8;
constexpr float kEyeLength = 5;

// 100 enemies (kinematic capsules), 100 obstacles (kinematic boxes), 99 static boxes and the
// player (a kinematic trigger capsule), spread over a 40 x 40 level.
struct Level {
  Runtime runtime;
  PhysicsWorld* world = nullptr;
  std::vector<GameObject*> enemies;

  Level() {
    RegisterPhysicsTypes();
    world = &runtime.AddService(std::make_unique<PhysicsWorld>());
    Scene& scene = runtime.activeScene();
    // The fixed seed gives the same layout on every run. The generator wraps at 32 bits and its
    // top 24 bits are scaled to a range from -20 up to, but not including, 20. An extra call to
    // next() would shift everything placed after it.
    uint32_t seed = 7;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 40 - 20;
    };
    auto place = [&](const std::string& name, int layer, Vec3 p) {
      GameObject* go = scene.CreateObject(name);
      go->layer = layer;
      go->transform().SetPosition(p);
      return go;
    };
    GameObject* player = place("Player", kPlayerLayer, {0, 0, 0});
    auto* trigger = player->AddComponent<CapsuleCollider>();
    trigger->center = {0, 0.9f, 0};
    trigger->isTrigger = true;
    player->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 100; ++i) {
      GameObject* enemy = place("Enemy", kEnemyLayer, {next(), 0, next()});
      auto* capsule = enemy->AddComponent<CapsuleCollider>();
      capsule->radius = 0.3f;
      capsule->height = 1.8f;
      // Half the height of 1.8, so the capsule spans 0 to 1.8 above the object's position, which
      // is at the feet.
      capsule->center = {0, 0.9f, 0};
      enemy->AddComponent<Rigidbody>()->isKinematic = true;
      enemies.push_back(enemy);
    }
    for (int i = 0; i < 100; ++i) {
      GameObject* obstacle = place("Obstacle", kObstacleLayer, {next(), 0.5f, next()});
      obstacle->AddComponent<BoxCollider>();
      obstacle->AddComponent<Rigidbody>()->isKinematic = true;
    }
    for (int i = 0; i < 99; ++i) {
      place("Wall", 0, {next(), 0.5f, next()})->AddComponent<BoxCollider>()->size = {2, 1, 0.3f};
    }
    // This first frame runs in the constructor, so its work stays out of the timed loops.
    runtime.RunFrame(1.0f / 60.0f);
  }

  // One enemy's sweep: ten rays 36 degrees apart from 0.5 above its feet.
  int Sweep(GameObject* enemy) {
    Vec3 d = enemy->transform().forward();
    const float c = std::cos(0.6283185f);
    const float s = std::sin(0.6283185f);
    int hits = 0;
    RaycastHit hit;
    for (int k = 0; k < 10; ++k) {
      Vec3 origin = enemy->transform().position() + Vec3{0, 0.5f, 0};
      // Each hit adds 1, so a sweep returns 0 to 10. The mask 1 << 6 = 64 holds only the player
      // layer's bit.
      hits += Physics::Raycast(origin, d, hit, kEyeLength, 1 << kPlayerLayer);
      // Turns d about the vertical axis by 0.6283185 radians, a tenth of a full turn: (0, 0, 1)
      // becomes about (0.588, 0, 0.809).
      d = {d.x * c + d.z * s, 0, -d.x * s + d.z * c};
    }
    return hits;
  }
};

void BM_SightRays100Enemies(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    int hits = 0;
    for (GameObject* enemy : level.enemies) {
      hits += level.Sweep(enemy);
    }
    benchmark::DoNotOptimize(hits);
  }
  // 1000 is 100 enemies times 10 rays and must follow either count. The rate is inverted, so the
  // counter shows seconds per ray: an iteration of 500 microseconds reads as 0.5 microseconds.
  state.counters["rays"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SightRays100Enemies)->Unit(benchmark::kMicrosecond);

void BM_KinematicStepAndRays(benchmark::State& state) {
  Level level;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < level.enemies.size(); ++i) {
      Transform& t = level.enemies[i]->transform();
      // The heading turns 0.01 radians per iteration while the enemy moves 0.05, so each one
      // follows a circle of radius about 5 and stays near its start however many iterations run.
      // Adding i gives the enemies different headings.
      float a = 0.01f * static_cast<float>(frame) + static_cast<float>(i);
      t.SetPosition(t.position() + Vec3{std::cos(a), 0, std::sin(a)} * 0.05f);
    }
    // The step comes after the moves, so it has 100 displaced bodies to process, and before the
    // rays, which then query the stepped world.
    level.world->Step(0.02f);
    int hits = 0;
    // Only the first 30 enemies look in a frame, which makes 300 rays.
    for (int i = 0; i < 30; ++i) {
      hits += level.Sweep(level.enemies[static_cast<size_t>(i)]);
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_KinematicStepAndRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
