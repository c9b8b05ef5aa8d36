/*
 * Sets up a runtime for the game: the type registry is filled by RegisterAllTypes, and
 * InstallServices adds the engine services one after another. Before the first service goes in,
 * the forced pointer mode and the content store's scene check are settled. Physics is configured
 * from content as soon as its world exists, and that load depends on the reflected types, so
 * registration has to come first.
 */
#include "app/services.h"

#include <filesystem>
#include <optional>

#include "engine/animation/animation_system.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/audio/sound_effect.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_system.h"
#include "framework/ecs/framework_types.h"
#include "game/feedback/game_feedback.h"
#include "game/game_types.h"
#include "game/main/game_scene_check.h"

namespace app {
namespace {

// The name LoadAsset takes, without the "assets/" folder or the ".json" ending; the file path and
// the error messages add both.
constexpr const char* kPhysicsSettings = "settings/PhysicsSettings";

void ApplyPhysicsSettings(engine::PhysicsWorld& physics, engine::ContentStore& content) {
  std::filesystem::path file =
      content.contentRoot() / "assets" / (std::string(kPhysicsSettings) + ".json");
  // Only a missing file is accepted silently. Once the file exists, a wrong type or a rejected
  // value ends in a ContentError.
  if (!std::filesystem::exists(file)) {
    return;  // every layer collides with every other, default gravity
  }
  engine::Asset* asset = content.LoadAsset(kPhysicsSettings);
  // The cast gives null for a null asset and for an asset of another type, so one test covers
  // both.
  auto* settings = dynamic_cast<engine::PhysicsSettings*>(asset);
  std::string fileName = "assets/" + std::string(kPhysicsSettings) + ".json";
  if (settings == nullptr) {
    throw engine::ContentError(fileName, "type", "expected \"PhysicsSettings\"");
  }
  std::string error;
  if (!physics.ApplySettings(*settings, error)) {
    // The message starts with the file's name; keep it once.
    std::string prefix = fileName + ": ";
    // rfind with position 0 matches only at the very start: "assets/settings/PhysicsSettings.json:
    // x" becomes "x", since ContentError receives the file name separately.
    if (error.rfind(prefix, 0) == 0) {
      error.erase(0, prefix.size());
    }
    throw engine::ContentError(fileName, "", error);
  }
}

}  // namespace

// Both the content loader and the schema generator depend on the registry, so a new module with
// reflected types needs its call here.
void RegisterAllTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  RuvoUtility::RegisterFrameworkTypes();
  RegisterGameTypes();
}

void InstallServices(engine::Runtime& runtime, engine::ContentStore& content,
                     const Options& options, std::unique_ptr<engine::RenderBackend> backend,
                     std::unique_ptr<engine::InputSource> input) {
  switch (options.pointerMode) {
    case PointerMode::Default:
      // An empty optional forces neither mode, where false and true each pin one.
      engine::Input::ForceMouseMode(std::nullopt);
      break;
    case PointerMode::Touch:
      engine::Input::ForceMouseMode(false);
      break;
    case PointerMode::Mouse:
      engine::Input::ForceMouseMode(true);
      break;
  }
  content.SetSceneCheck(&CheckGameScene);
  engine::InputSystem::Install(runtime, std::move(input));
  auto& physics = runtime.AddService(std::make_unique<engine::PhysicsWorld>());
  ApplyPhysicsSettings(physics, content);
  engine::NavigationWorld::Install(runtime);
  engine::TweenRunner::Install(runtime);
  engine::AnimationSystem::Install(runtime);
  // The back end's ownership moves on here, as the input source's did above; neither pointer may
  // be used afterwards.
  engine::RenderWorld::Install(runtime, std::move(backend));
  engine::UiSystem::Install(runtime, content.contentRoot().string());
  if (options.feedback) {
    GameFeedback::Install(runtime, content);
  }
}

}  // namespace app
