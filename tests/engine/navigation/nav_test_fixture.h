#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/scene/runtime.h"
#include "tests/support/error_log.h"

namespace engine::test {

constexpr float kFrame = 1.0f / 60.0f;

inline float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A live runtime with the navigation world, and builders for levels made in code.
class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() : world(NavigationWorld::Install(runtime)) { RegisterNavigationTypes(); }

  Scene& scene() { return runtime.activeScene(); }

  // A level root with a surface and a floor box whose top is at y = 0, centred on the origin.
  // The mesh is built at the first frame (the surface's Start).
  GameObject* MakeLevel(float width, float depth) {
    GameObject* level = scene().CreateObject("Level");
    surface = level->AddComponent<NavMeshSurface>();
    AddBox(level, "Floor", {0, -0.5f, 0}, {width, 1, depth});
    return level;
  }
  GameObject* AddBox(GameObject* parent, std::string name, Vec3 position, Vec3 size) {
    GameObject* box = scene().CreateObject(std::move(name), &parent->transform());
    box->transform().SetPosition(position);
    box->AddComponent<NavMeshSource>()->size = size;
    return box;
  }
  NavMeshAgent* MakeAgent(Vec3 position, std::string name = "Enemy") {
    GameObject* go = scene().CreateObject(std::move(name));
    go->transform().SetPosition(position);
    return go->AddComponent<NavMeshAgent>();
  }
  NavMeshObstacle* MakeObstacle(Vec3 position, Vec3 size) {
    GameObject* go = scene().CreateObject("Obstacle");
    go->transform().SetPosition(position);
    auto* obstacle = go->AddComponent<NavMeshObstacle>();
    obstacle->size = size;
    return obstacle;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.RunFrame(kFrame);
    }
  }

  struct Trip {
    bool arrived = false;
    int frames = 0;
    float length = 0;  // horizontal distance the object travelled
  };
  // Runs frames until the agent's object is within `tolerance` of `target` (horizontally).
  // `everyFrame` runs before each frame, `afterFrame` sees the object's position after it.
  Trip RunUntilNear(NavMeshAgent& agent, Vec3 target, float tolerance, int maxFrames,
                    const std::function<void(int)>& everyFrame = {},
                    const std::function<void(Vec3)>& afterFrame = {}) {
    Trip trip;
    Vec3 last = agent.transform()->position();
    for (int i = 0; i < maxFrames; ++i) {
      if (everyFrame) {
        everyFrame(i);
      }
      runtime.RunFrame(kFrame);
      Vec3 now = agent.transform()->position();
      trip.length += Flat(now, last);
      last = now;
      ++trip.frames;
      if (afterFrame) {
        afterFrame(now);
      }
      if (Flat(now, target) <= tolerance) {
        trip.arrived = true;
        break;
      }
    }
    return trip;
  }

  bool LoggedErrorContaining(const std::string& a, const std::string& b = "") const {
    for (const std::string& e : errors) {
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  Runtime runtime;
  NavigationWorld& world;
  NavMeshSurface* surface = nullptr;
  test_support::ErrorLog errorLog;
  std::vector<std::string>& errors = errorLog.lines;
};

}  // namespace engine::test
