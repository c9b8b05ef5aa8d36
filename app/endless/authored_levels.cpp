/*
 * Finds the highest level number among the listed level templates by reading the content JSON
 * directly. The scene's object tree is searched for the list of levels, then each listed prefab is
 * read in turn and the largest number kept. A failed read gives 0 and fills the error text; 0 with
 * the text untouched means no template holds a number above 0.
 */
#include "app/endless/authored_levels.h"

#include <algorithm>

#include "engine/content/content_error.h"
#include "engine/content/json_text.h"

namespace app {
namespace {

using Json = nlohmann::json;

// Searches depth first, an object's own components before its children, and stops at the first
// GameMain even when that one has no list. The result points into the caller's document, which
// must outlive it.
const Json* GameMainLevels(const Json& object) {
  if (auto components = object.find("components");
      components != object.end() && components->is_array()) {
    for (const Json& c : *components) {
      if (c.is_object() && c.value("type", "") == "GameMain") {
        auto levels = c.find("levels");
        return levels != c.end() && levels->is_array() ? &*levels : nullptr;
      }
    }
  }
  if (auto children = object.find("children"); children != object.end() && children->is_array()) {
    for (const Json& child : *children) {
      if (const Json* found = GameMainLevels(child)) {
        return found;
      }
    }
  }
  return nullptr;
}

// The record sits two levels down, in a components list inside an entry of the root's own list.
// The first LevelComponent decides; without one the 0 cannot raise the caller's maximum.
int32_t LevelNumberOf(const Json& root) {
  for (const Json& c : root.value("components", Json::array())) {
    for (const Json& record : c.value("components", Json::array())) {
      if (record.is_object() && record.value("type", "") == "LevelComponent") {
        return record.value("level", 0);
      }
    }
  }
  return 0;
}

}  // namespace

int32_t HighestAuthoredLevel(const std::filesystem::path& contentRoot, std::string& error) {
  const std::string sceneFile = "scenes/MainScene.json";
  try {
    const Json scene = engine::ReadContentJson(contentRoot / sceneFile, sceneFile);
    const Json* levels = nullptr;
    if (auto objects = scene.find("objects"); objects != scene.end() && objects->is_array()) {
      for (const Json& object : *objects) {
        if ((levels = GameMainLevels(object)) != nullptr) {
          break;
        }
      }
    }
    if (levels == nullptr) {
      error = sceneFile + ": no GameMain with a \"levels\" list";
      return 0;
    }
    int32_t highest = 0;
    for (const Json& entry : *levels) {
      if (!entry.is_object() || !entry.contains("prefab")) {
        continue;
      }
      const std::string file = "prefabs/" + entry.value("prefab", "") + ".json";
      const Json prefab = engine::ReadContentJson(contentRoot / file, file);
      highest = std::max(highest, LevelNumberOf(prefab.value("root", Json::object())));
    }
    return highest;
  } catch (const engine::ContentError& e) {
    error = e.what();
  } catch (const Json::exception& e) {
    error = sceneFile + ": " + e.what();
  }
  return 0;
}

}  // namespace app
