#include "app/services.h"

#include <optional>

#include "engine/animation/animation_system.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tween_runner.h"

// Modules that are still being brought in are used once their headers are part of the tree.
#if __has_include("engine/physics/physics_world.h")
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#define LOOPTRAP_HAS_PHYSICS 1
#endif
#if __has_include("engine/navigation/navigation_world.h")
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#define LOOPTRAP_HAS_NAVIGATION 1
#endif
#if __has_include("engine/ui/ui_system.h")
#include "engine/ui/ui_system.h"
#define LOOPTRAP_HAS_UI 1
#endif
#if __has_include("framework/ecs/framework_types.h")
#include "framework/ecs/framework_types.h"
#define LOOPTRAP_HAS_FRAMEWORK 1
#endif
#if __has_include("game/game_types.h")
#include "game/game_types.h"
#define LOOPTRAP_HAS_GAME 1
#endif

namespace app {

void RegisterAllTypes() {
  engine::RegisterRenderTypes();
  engine::RegisterAnimationTypes();
#ifdef LOOPTRAP_HAS_PHYSICS
  engine::RegisterPhysicsTypes();
#endif
#ifdef LOOPTRAP_HAS_NAVIGATION
  engine::RegisterNavigationTypes();
#endif
#ifdef LOOPTRAP_HAS_FRAMEWORK
  RuvoUtility::RegisterFrameworkTypes();
#endif
#ifdef LOOPTRAP_HAS_GAME
  RegisterGameTypes();
#endif
}

void InstallServices(engine::Runtime& runtime, const Options& options,
                     std::unique_ptr<engine::RenderBackend> backend,
                     std::unique_ptr<engine::InputSource> input) {
  switch (options.pointerMode) {
    case PointerMode::Default:
      engine::Input::ForceMouseMode(std::nullopt);
      break;
    case PointerMode::Touch:
      engine::Input::ForceMouseMode(false);
      break;
    case PointerMode::Mouse:
      engine::Input::ForceMouseMode(true);
      break;
  }
  engine::InputSystem::Install(runtime, std::move(input));
#ifdef LOOPTRAP_HAS_PHYSICS
  engine::PhysicsWorld::Install(runtime);
#endif
#ifdef LOOPTRAP_HAS_NAVIGATION
  engine::NavigationWorld::Install(runtime);
#endif
  engine::TweenRunner::Install(runtime);
  engine::AnimationSystem::Install(runtime);
  engine::RenderWorld::Install(runtime, std::move(backend));
}

}  // namespace app
