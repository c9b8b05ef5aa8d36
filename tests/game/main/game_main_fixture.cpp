/*
 * Sets up a game run in stages that the tests call in order. Construction registers the types and
 * swaps in the recording analytics sink; WriteSave, UseTemplatesNumbered and EditGameMain then
 * prepare the save file and the scene hook; LoadMainScene builds the runtime with its services and
 * loads the scene through that hook. Preparation has to come before LoadMainScene, since the hook
 * only acts while a scene is being loaded. RunFrames, gameMain and StoredSave dereference the
 * runtime, so they need LoadMainScene first.
 */
#include "game_main_fixture.h"

#include <fstream>
#include <random>

#include "engine/animation/animation_system.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_types.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/null_backend.h"
#include "engine/render/register_render_types.h"
#include "engine/render/render_world.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_system.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/framework_types.h"
#include "game/components/level_component.h"
#include "game/game_types.h"
#include "game/main/game_main.h"

namespace game_main_test {

std::unique_ptr<engine::Scene> EditableContent::LoadScene(std::string_view name) {
  std::unique_ptr<engine::Scene> scene = store.LoadScene(name);
  // An empty std::function throws when called, so scenes pass through unchanged when no hook is
  // set. The hook stays set, so a later reload is edited as well.
  if (editScene) {
    editScene(*scene);
  }
  return scene;
}

GameMainFixture::GameMainFixture() {
  std::random_device random;
  // The random numbers keep test processes that run side by side out of one another's preferences.
  dataDir = std::filesystem::temp_directory_path() /
            ("looptrap-gamemain-" + std::to_string(random()) + std::to_string(random()));
  engine::RegisterRenderTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  engine::RegisterUiTypes();
  RuvoUtility::RegisterFrameworkTypes();
  RegisterGameTypes();
  previousSink_ = engine::Analytics::SetSink(&reports);
  content_ = std::make_unique<EditableContent>(LOOPTRAP_SOURCE_CONTENT);
}

GameMainFixture::~GameMainFixture() {
  // The runtime goes first, while the sink, the content source, the template scene and the flush
  // counter it can reach still exist. Left to member order, extraTemplates_ would be destroyed
  // before it.
  runtime_.reset();
  engine::Analytics::SetSink(previousSink_);
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

void GameMainFixture::WriteSave(const std::string& prefsJson) {
  std::filesystem::create_directories(dataDir);
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // later load reads it.
  std::ofstream(dataDir / "prefs.json") << prefsJson;
}

// Numbers {5, 3} give Template0 with level 5 and Template1 with level 3. The copies live in a
// scene owned by the fixture, which keeps the pointers handed to GameMain valid. This and
// EditGameMain set the same hook, so the later call replaces the earlier one.
void GameMainFixture::UseTemplatesNumbered(std::vector<int> numbers) {
  extraTemplates_ = std::make_unique<engine::Scene>("test templates");
  engine::GameObject* level1 = content_->store.LoadPrefab("levels/level1");
  std::vector<RuvoUtility::EntityComponent*> templates;
  for (size_t i = 0; i < numbers.size(); ++i) {
    engine::GameObject* copy = extraTemplates_->Instantiate(*level1);
    copy->name = "Template" + std::to_string(i);
    auto* authoring = copy->GetComponent<RuvoUtility::EntityComponent>();
    for (auto& record : authoring->components) {
      if (auto* level = dynamic_cast<LevelComponent*>(record.get())) {
        level->level = numbers[i];
      }
    }
    templates.push_back(authoring);
  }
  // The list is captured by value because the hook runs after this function has returned.
  content_->editScene = [templates](engine::Scene& scene) {
    for (auto& object : scene.objects()) {
      if (auto* main = object->GetComponent<GameMain>()) {
        main->levels = templates;
      }
    }
  };
}

void GameMainFixture::EditGameMain(std::function<void(GameMain&)> edit) {
  content_->editScene = [edit = std::move(edit)](engine::Scene& scene) {
    for (auto& object : scene.objects()) {
      if (auto* main = object->GetComponent<GameMain>()) {
        edit(*main);
      }
    }
  };
}

void GameMainFixture::LoadMainScene() {
  runtime_ = std::make_unique<engine::Runtime>();
  auto& prefs = runtime_->AddService(std::make_unique<engine::Preferences>(dataDir));
  // Attached before the scene loads, because a first run already writes its save during the load.
  prefs.onFlush = [this](const std::string&, const std::string*) { ++flushes; };
  runtime_->SetContentSource(content_.get());
  engine::InputSystem::Install(*runtime_, nullptr);
  runtime_->AddService(std::make_unique<engine::PhysicsWorld>());
  engine::NavigationWorld::Install(*runtime_);
  engine::TweenRunner::Install(*runtime_);
  engine::AnimationSystem::Install(*runtime_);
  engine::RenderWorld::Install(*runtime_, std::make_unique<engine::NullBackend>());
  engine::UiSystem::Install(*runtime_, LOOPTRAP_SOURCE_CONTENT);
  // The load comes last so that the components it creates find the services above in place.
  runtime_->LoadScene("MainScene");
}

void GameMainFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    runtime_->RunFrame(1.0f / 60.0f);
  }
}

// Searches the active scene on every call, since a reload brings a new GameMain. Do not keep the
// reference across a reload.
GameMain& GameMainFixture::gameMain() {
  for (auto& object : runtime_->activeScene().objects()) {
    if (auto* main = object->GetComponent<GameMain>()) {
      return *main;
    }
  }
  throw std::logic_error("MainScene has no GameMain");
}

std::string GameMainFixture::StoredSave() {
  return runtime_->GetService<engine::Preferences>()->GetString("SaveKey");
}

}  // namespace game_main_test
