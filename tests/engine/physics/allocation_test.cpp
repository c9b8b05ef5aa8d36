// Steady-state physics must not touch the heap: counts every allocation made by our code
// (global operator new) and by the physics library (its aligned allocator hook).

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/engine/physics/physics_fixture.h"

namespace {

// While this is false both allocation hooks skip the counter, so set-up and warm-up stay out of
// the count. Atomic, since the replaced operator new serves every thread of the process.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(size_t size) {
  if (g_counting) {
    ++g_allocations;
  }
  // malloc(0) may return null, but operator new has to return a usable pointer or throw, so an
  // empty request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

// Unlike Allocate, this hands malloc's null back to the library instead of throwing.
void* LibraryAlloc(size_t size) {
  if (g_counting) {
    ++g_allocations;
  }
  return std::malloc(size);
}
void LibraryFree(void* p) {
  std::free(p);
}

}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
// Memory from the replaced new comes from malloc, so each delete form has to return it with free;
// the sized forms ignore the size.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

namespace engine::testing {
namespace {

class AllocationTest : public PhysicsTest {
 protected:
  static void SetUpTestSuite() { btAlignedAllocSetCustom(LibraryAlloc, LibraryFree); }
  // Null arguments put the library's default allocation functions back.
  static void TearDownTestSuite() { btAlignedAllocSetCustom(nullptr, nullptr); }
};

TEST_F(AllocationTest, StepsAndRayCastsOfASteadyWorldDoNotAllocate) {
  Box("Trigger", kPlayerLayer, {0, 0.5f, 0}, {2, 1, 2}, /*trigger=*/true);
  std::vector<GameObject*> walkers;
  for (int i = 0; i < 20; ++i) {
    GameObject* go = Capsule("Walker" + std::to_string(i), kEnemyLayer, {0, 0, 0});
    Body(go, true);
    walkers.push_back(go);
  }
  for (int i = 0; i < 10; ++i) {
    Box("Obstacle" + std::to_string(i), kObstacleLayer, {i * 2.0f - 10, 0.5f, 6}, {1, 1, 1});
  }
  GameObject* ball = Object("Ball", 0, {0, 0.5f, 3});
  ball->AddComponent<SphereCollider>();
  Body(ball, false)->SetUseGravity(false);

  // Walkers circle through the trigger; the same pairs come and go every lap.
  auto move = [&](int step) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      // Walkers are one radian apart and advance 0.05 per step, so a lap takes about 126 steps.
      float a = 0.05f * static_cast<float>(step) + static_cast<float>(i);
      walkers[i]->transform().SetPosition({3 * std::cos(a), 0, 3 * std::sin(a)});
    }
  };
  RaycastHit hit;
  int rays = 0;
  auto frame = [&](int step) {
    move(step);
    world_->Step(0.02f);
    for (int k = 0; k < 10; ++k) {
      float a = 0.6283f * static_cast<float>(k);
      rays += Physics::Raycast({0, 0.5f, 0}, {std::sin(a), 0, std::cos(a)}, hit, 8,
                               (1 << kEnemyLayer) | (1 << kObstacleLayer));
    }
  };
  // The 400 uncounted steps cover just over three laps, so buffers can grow to their lasting size
  // first.
  for (int step = 0; step < 400; ++step) {
    frame(step);
  }
  rays = 0;
  g_counting = true;
  for (int step = 400; step < 800; ++step) {
    frame(step);
  }
  // Counting ends before the checks, because the test macros may allocate themselves.
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(rays, 0);  // the rays did meet walkers and obstacles
}

}  // namespace
}  // namespace engine::testing
