// The animation pass of a level's characters: the player and 100 enemies on the shipped
// humanoid controller, each with hand IK set in its callback every frame. Reports the heap
// allocations per frame, which must stay at zero in steady play.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/content/content_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "tests/support/allocation_counter.h"

namespace engine {

class HandGoals : public Component {
 public:
  LT_REFLECT_DECLARE()
  void OnAnimatorIK(int) override {
    Animator& a = *gameObject()->GetComponent<Animator>();
    Vec3 ahead = transform()->TransformPoint({0, 0.7f, 0.35f});
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      a.SetIKPositionWeight(goal, 1);
      a.SetIKRotationWeight(goal, 1);
      a.SetIKPosition(goal, ahead);
    }
  }
};

}  // namespace engine

LT_REFLECT(engine::HandGoals, "BenchHandGoals", (void)t;)

namespace {

std::filesystem::path ContentRoot() {
  const char* root = std::getenv("LOOPTRAP_CONTENT");
  // Default: the content folder of the source tree this file belongs to.
  return root != nullptr ? std::filesystem::path(root)
                         : std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

void BM_AnimationPass101Characters(benchmark::State& state) {
  using namespace engine;
  RegisterAnimationTypes();
  ContentStore store(ContentRoot());
  auto* controller =
      dynamic_cast<AnimatorController*>(store.LoadAsset("animation/character_controller"));
  Runtime runtime;
  AnimationSystem& system = AnimationSystem::Install(runtime);
  std::vector<Animator*> animators;
  for (int i = 0; i < 101; ++i) {
    GameObject* go = runtime.activeScene().CreateObject("Character");
    go->SetActive(false);
    go->transform().SetLocalPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
    auto* animator = go->AddComponent<Animator>();
    animator->controller = controller;
    go->AddComponent<HandGoals>();
    go->SetActive(true);
    animators.push_back(animator);
  }
  const char* states[] = {"Run", "Idle", "Fall", "Walk"};
  for (size_t i = 0; i < animators.size(); ++i) {
    animators[i]->CrossFade(states[i % 4], 0.2f);
  }
  for (int warm = 0; warm < 30; ++warm) {
    system.Tick(1.0f / 60.0f);
  }
  long frames = 0;
  long before = AllocationCount();
  for (auto _ : state) {
    system.Tick(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimationPass101Characters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
