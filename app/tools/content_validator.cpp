#include "app/tools/content_validator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "app/tools/level_placement.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/content/json_text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/entity_component.h"
#include "game/components/level_component.h"
#include "game/feedback/sound_bank.h"
#include "game/main/game_main.h"

namespace app::tools {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kSceneName = "MainScene";
constexpr const char* kSceneFile = "scenes/MainScene.json";
constexpr const char* kLevelFolder = "prefabs/levels/";
// The sound effects are made when the game starts; a low rate checks them cheaply.
constexpr int kCheckSampleRate = 8000;

// How each folder's files are loaded: by the name the game asks for them with.
enum class FileKind { Scene, Prefab, Resource, Asset };

struct ContentFile {
  std::string path;  // relative to the content root, "prefabs/levels/level3.json"
  FileKind kind;
  std::string name;  // as loaded: "MainScene", "levels/level3"
};

std::vector<ContentFile> ListContentFiles(const fs::path& root) {
  const std::pair<const char*, FileKind> folders[] = {{"scenes", FileKind::Scene},
                                                      {"prefabs", FileKind::Prefab},
                                                      {"resources", FileKind::Resource},
                                                      {"assets", FileKind::Asset}};
  std::vector<ContentFile> files;
  for (const auto& [folder, kind] : folders) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) {
      continue;
    }
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") {
        continue;
      }
      const std::string relative = fs::relative(it->path(), root).generic_string();
      std::string name = fs::relative(it->path(), root / folder).generic_string();
      name.resize(name.size() - 5);  // ".json"
      files.push_back({relative, kind, name});
    }
  }
  std::sort(files.begin(), files.end(),
            [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
  return files;
}

class Validator {
 public:
  Validator(const fs::path& root, std::optional<int32_t> onlyLevel)
      : root_(root), onlyLevel_(onlyLevel) {}

  ValidationReport Run() {
    if (!fs::exists(root_ / kSceneFile)) {
      Add(kSceneFile, "",
          "file not found under the content root " + root_.string() +
              ": is --content (or $LOOPTRAP_CONTENT) the game's content folder?");
      return std::move(report_);
    }
    std::vector<int32_t> levelNumbers;
    bool sceneLoads = CheckEveryFile(levelNumbers);
    if (onlyLevel_) {
      levelNumbers = {*onlyLevel_};
    }
    if (sceneLoads) {
      for (int32_t level : levelNumbers) {
        ++report_.levelsChecked;
        for (const std::string& line : PlaceLevelAsTheGameDoes(root_, level)) {
          AddLine(line);
        }
      }
    }
    return std::move(report_);
  }

 private:
  void Add(std::string file, std::string path, std::string what) {
    AddLine(ContentProblem{std::move(file), std::move(path), std::move(what)}.Line());
  }

  // The same fault reached from several files (a broken prefab every level instances) is
  // reported once.
  void AddLine(const std::string& line) {
    if (seen_.insert(line).second) {
      report_.problems.push_back({"", "", line});
    }
  }

  template <class F>
  bool Guard(F&& step) {
    try {
      step();
      return true;
    } catch (const engine::ContentError& e) {
      AddLine(e.what());
      return false;
    }
  }

  // Loads every content file on its own, in a store of its own, so that one broken file hides
  // no other; then what the game's start reads besides (the sounds). Fills `levelNumbers` with
  // the numbers of the templates MainScene lists. False when MainScene does not load.
  bool CheckEveryFile(std::vector<int32_t>& levelNumbers) {
    bool sceneLoads = false;
    for (const ContentFile& file : ListContentFiles(root_)) {
      engine::Runtime runtime;
      engine::ContentStore store(root_);
      runtime.SetContentSource(&store);
      ++report_.filesChecked;
      Guard([&] {
        switch (file.kind) {
          case FileKind::Scene: {
            std::unique_ptr<engine::Scene> scene = store.LoadScene(file.name);
            if (file.name == kSceneName) {
              sceneLoads = true;
              ReadLevelList(*scene, levelNumbers);
            }
            return;
          }
          case FileKind::Prefab:
            store.LoadPrefab(file.name);
            return;
          case FileKind::Resource:
            store.LoadResource(file.name);
            return;
          case FileKind::Asset:
            store.LoadAsset(file.name);
            return;
        }
      });
    }
    {
      engine::Runtime runtime;
      engine::ContentStore store(root_);
      runtime.SetContentSource(&store);
      Guard([&] { SoundBank sounds(store, kCheckSampleRate); });
    }
    WarnOfUnlistedLevels();
    return sceneLoads;
  }

  // The level numbers of the templates GameMain lists, each once. Two templates with one number
  // are a warning: the game places the last of them, so the other is never played.
  void ReadLevelList(const engine::Scene& scene, std::vector<int32_t>& numbers) {
    std::map<int32_t, std::string> carriedBy;
    for (const auto& go : scene.objects()) {
      auto* main = go->GetComponent<GameMain>();
      if (main == nullptr) {
        continue;
      }
      for (RuvoUtility::EntityComponent* level : main->levels) {
        if (level == nullptr) {
          continue;
        }
        const std::string file = level->origin() ? level->origin()->file : "a level template";
        for (const auto& record : level->components) {
          if (auto* found = dynamic_cast<const LevelComponent*>(record.get())) {
            auto [it, fresh] = carriedBy.emplace(found->level, file);
            if (fresh) {
              numbers.push_back(found->level);
            } else {
              report_.warnings.push_back(
                  {it->second, "",
                   "warning: level number " + std::to_string(found->level) +
                       " is also carried by " + file +
                       ", which the game places instead: this template is never played"});
              it->second = file;
            }
            break;
          }
        }
      }
      return;
    }
  }

  // The prefabs the scene's GameMain lists in its "levels", read from the file as written, so
  // that the warning comes even when the scene does not load.
  std::set<std::string> ListedLevelFiles() const {
    std::set<std::string> listed;
    try {
      const Json scene = engine::ReadContentJson(root_ / kSceneFile, kSceneFile);
      for (const Json& object : scene.value("objects", Json::array())) {
        for (const Json& component : object.value("components", Json::array())) {
          if (!component.is_object() || component.value("type", "") != "GameMain") {
            continue;
          }
          for (const Json& entry : component.value("levels", Json::array())) {
            if (entry.is_object() && entry.value("prefab", Json()).is_string()) {
              listed.insert("prefabs/" + entry["prefab"].get<std::string>() + ".json");
            }
          }
        }
      }
    } catch (const engine::ContentError&) {
      // The scene's own fault is reported with the file.
    } catch (const Json::exception&) {
    }
    return listed;
  }

  void WarnOfUnlistedLevels() {
    const std::set<std::string> listed = ListedLevelFiles();
    for (const ContentFile& file : ListContentFiles(root_)) {
      if (file.path.rfind(kLevelFolder, 0) == 0 && listed.count(file.path) == 0) {
        report_.warnings.push_back(
            {file.path, "",
             "warning: a level prefab that MainScene does not list (add {\"prefab\": \"" +
                 file.name +
                 "\", \"component\": \"EntityComponent\"} to GameMain's levels to "
                 "play it)"});
      }
    }
  }

  fs::path root_;
  std::optional<int32_t> onlyLevel_;
  ValidationReport report_;
  std::set<std::string> seen_;
};

}  // namespace

std::string ContentProblem::Line() const {
  if (file.empty()) {
    return what;
  }
  if (jsonPath.empty()) {
    return file + ": " + what;
  }
  return file + ": " + jsonPath + ": " + what;
}

std::string ValidationReport::Summary() const {
  std::string counts = std::to_string(filesChecked) + " files loaded, " +
                       std::to_string(levelsChecked) + " levels placed";
  if (!warnings.empty()) {
    counts +=
        ", " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
  }
  if (problems.empty()) {
    return "content OK: " + counts;
  }
  return std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
         " in the content (" + counts + ")";
}

ValidationReport ValidateContent(const std::filesystem::path& contentRoot,
                                 std::optional<int32_t> onlyLevel) {
  return Validator(contentRoot, onlyLevel).Run();
}

}  // namespace app::tools
