// CPU cost of collecting and submitting one frame with the null back end: a level-sized scene
// (ground, obstacles, enemies drawn as built-in figures, an open hole, a long trail, particles).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/runtime.h"

namespace {

using namespace engine;

struct LevelScene {
  // Declared before runtime so that it is destroyed after it: the renderers in the scene are given
  // raw pointers to these materials. Holding them by unique_ptr also keeps those pointers valid
  // when the vector grows.
  std::vector<std::unique_ptr<Material>> materials;
  Runtime runtime;
  RenderWorld* world = nullptr;
  LineRenderer* trail = nullptr;
  // The constructor only fills this path. A benchmark must pass it to trail with SetPositions
  // before the line has these points to draw.
  std::vector<Vec3> points;

  // The returned pointer is not owned by the caller and lasts as long as this LevelScene.
  Material* NewMaterial(const char* shader) {
    materials.push_back(std::make_unique<Material>());
    materials.back()->shader = shader;
    return materials.back().get();
  }

  explicit LevelScene(int obstacles, int enemies, int trailPoints) {
    RegisterRenderTypes();
    world = &RenderWorld::Install(runtime, std::make_unique<NullBackend>());
    Scene& scene = runtime.activeScene();
    GameObject* camera = scene.CreateObject("Camera");
    camera->transform().SetPosition({0, 14, -9});
    camera->transform().SetRotation(Quat::Euler(55, 0, 0));
    camera->AddComponent<Camera>();

    Material* ground = NewMaterial("lit");
    ground->ground = true;
    GameObject* plane = scene.CreateObject("Ground");
    plane->AddComponent<MeshFilter>()->mesh = "plane";
    plane->AddComponent<MeshRenderer>()->material = ground;

    Material* box = NewMaterial("lit");
    // Obstacles fill rows of ten, with x from -5 to 4 and one row per unit of z. The integer
    // division picks the row: i = 23 gives x = -2, z = 2.
    for (int i = 0; i < obstacles; ++i) {
      GameObject* o = scene.CreateObject("Obstacle");
      o->transform().SetPosition(
          {static_cast<float>(i % 10) - 5, 0.5f, static_cast<float>(i / 10)});
      o->AddComponent<MeshFilter>()->mesh = "cube";
      auto* r = o->AddComponent<MeshRenderer>();
      r->material = box;
      r->shadowRadius = 0.7f;
    }
    Material* enemy = NewMaterial("lit");
    for (int i = 0; i < enemies; ++i) {
      GameObject* e = scene.CreateObject("Enemy");
      e->transform().SetPosition({static_cast<float>(i) - 3, 0, 6});
      auto* r = e->AddComponent<SkinnedMeshRenderer>();
      r->material = enemy;
      r->shadowRadius = 0.5f;
    }
    auto outline = std::make_shared<Mesh>();
    std::vector<Vec3> loop;
    // Sixty points about 6 degrees apart (0.1047 radians) trace a circle of radius 2, just above y
    // = 0. The first point is not repeated at the end.
    for (int i = 0; i < 60; ++i) {
      float a = static_cast<float>(i) * 0.1047f;
      loop.push_back({2 * std::cos(a), 0.01f, 2 * std::sin(a)});
    }
    outline->SetVertices(loop);
    GameObject* hole = scene.CreateObject("Hole");
    hole->AddComponent<MeshFilter>()->SetSharedMesh(outline);
    hole->AddComponent<MeshRenderer>()->material = NewMaterial("hole");

    trail = scene.CreateObject("Trail")->AddComponent<LineRenderer>();
    // The path winds along z while swinging up to 3 units to either side. Each point is 0.1
    // further in z, so 150 points end at 14.9 and 75 at 7.4.
    for (int i = 0; i < trailPoints; ++i) {
      float t = static_cast<float>(i) * 0.2f;
      points.push_back({3 * std::sin(t * 0.3f), 0.1f, t * 0.5f});
    }
    auto* fx = scene.CreateObject("Fx")->AddComponent<ParticleSystem>();
    fx->Play();
  }
};

void BM_RenderFrameStaticScene(benchmark::State& state) {
  LevelScene level(static_cast<int>(state.range(0)), 8, 150);
  // Set once, outside the loop, so the trail's points stay the same for every timed frame.
  level.trail->SetPositions(level.points.data(), static_cast<int>(level.points.size()));
  for (auto _ : state) {
    // Only Render is timed. The runtime's own frame is not run in either benchmark.
    level.world->Render(level.runtime);
    benchmark::DoNotOptimize(level.world->lastFrame().drawCount());
  }
}
// The argument is the obstacle count: 20 makes 2 rows of the grid, 200 makes 20.
BENCHMARK(BM_RenderFrameStaticScene)->Arg(20)->Arg(200);

// The trail changes every frame, as while the character runs: the ribbon is rebuilt each time.
void BM_RenderFrameGrowingTrail(benchmark::State& state) {
  LevelScene level(20, 8, static_cast<int>(state.range(0)));
  int shift = 0;
  for (auto _ : state) {
    // Nudges one point per frame, moving along the trail and wrapping at its end, so the positions
    // differ from the last frame's while their number stays fixed. With 75 points, frame 76 moves
    // the first point again. The trail must not be empty, as the remainder would then divide by
    // zero.
    level.points[static_cast<size_t>(shift++) % level.points.size()].x += 0.01f;
    level.trail->SetPositions(level.points.data(), static_cast<int>(level.points.size()));
    level.world->Render(level.runtime);
    benchmark::DoNotOptimize(level.world->lastFrame().drawCount());
  }
}
// Here the argument is the number of trail points; the scene keeps 20 obstacles and 8 enemies.
BENCHMARK(BM_RenderFrameGrowingTrail)->Arg(75)->Arg(150);

}  // namespace

BENCHMARK_MAIN();
