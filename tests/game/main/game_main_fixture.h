#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/analytics.h"
#include "engine/content/content_store.h"
#include "engine/scene/runtime.h"
#include "engine/storage/preferences.h"

class GameMain;

namespace game_main_test {

// Records the analytics reports of a run.
struct RecordedReports : engine::Analytics::Sink {
  std::vector<std::string> starts;
  struct Finish {
    bool completed;
    float score;
    std::string level;
  };
  std::vector<Finish> finishes;
  std::vector<std::pair<int, int>> placements;  // (stored level, template level)

  void OnLevelStart(const std::string& level) override { starts.push_back(level); }
  void OnLevelFinish(bool completed, float score, const std::string& level,
                     const engine::Analytics::EventProperties&) override {
    finishes.push_back({completed, score, level});
  }
  void OnLevelPlaced(int level, int templateLevel) override {
    placements.emplace_back(level, templateLevel);
  }
};

// Scenes from the shipped content, with a hook that may rework MainScene before it goes live.
class EditableContent : public engine::ContentSource {
 public:
  explicit EditableContent(std::filesystem::path root) : store(std::move(root)) {}
  std::unique_ptr<engine::Scene> LoadScene(std::string_view name) override;
  engine::GameObject* LoadResource(std::string_view path) override {
    return store.LoadResource(path);
  }
  engine::Asset* LoadAsset(std::string_view path) override { return store.LoadAsset(path); }

  engine::ContentStore store;
  std::function<void(engine::Scene&)> editScene;
};

// The game headless in this process: the runtime with every engine module, the shipped content
// and preferences in a folder of the test's own.
class GameMainFixture {
 public:
  GameMainFixture();
  ~GameMainFixture();

  void WriteSave(const std::string& prefsJson);
  void LoadMainScene();
  void RunFrames(int frames);
  GameMain& gameMain();
  std::string StoredSave();
  // Level numbers of new templates copied from the level 1 prefab, in list order; they replace
  // GameMain.levels when the scene loads. Each copy is named "Template<index>".
  void UseTemplatesNumbered(std::vector<int> numbers);
  // Changes MainScene's GameMain before the scene goes live.
  void EditGameMain(std::function<void(GameMain&)> edit);

  std::filesystem::path dataDir;
  RecordedReports reports;
  int flushes = 0;

 private:
  std::unique_ptr<EditableContent> content_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::Scene> extraTemplates_;
  engine::Analytics::Sink* previousSink_ = nullptr;
};

}  // namespace game_main_test
