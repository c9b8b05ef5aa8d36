/*
 * Measures the texts on screen and writes their places to a JSON file, then draws the frame again
 * without them for a second picture. Both steps work on one list of text components, gathered from
 * the active scene and then the persistent one. The list holds plain pointers into the scenes, so
 * no object may be destroyed while the probe runs.
 */
#include "app/text_probe.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {
namespace {

std::string PathOf(const engine::GameObject& object) {
  std::string path = object.name;
  // Walks up to the root, putting each parent's name in front: a Label inside Panel inside Canvas
  // gives "Canvas/Panel/Label".
  for (const engine::Transform* up = object.transform().parent(); up != nullptr;
       up = up->parent()) {
    path = up->gameObject()->name + "/" + path;
  }
  return path;
}

void CollectShown(engine::Scene& scene, std::vector<engine::Text*>& out) {
  for (const auto& object : scene.objects()) {
    auto* text = object->GetComponent<engine::Text>();
    // Leaves out texts that draw nothing: inactive objects (through a parent as well), empty
    // strings and fully transparent colours.
    if (text != nullptr && object->activeInHierarchy() && !text->text.empty() &&
        text->color.a > 0) {
      out.push_back(text);
    }
  }
}

}  // namespace

bool TextProbeWanted() {
  return std::getenv("LOOPTRAP_TEXT_PROBE") != nullptr;
}

std::string WriteTextProbe(engine::Runtime& runtime, engine::RenderWorld& renderer,
                           const std::string& png) {
  std::vector<engine::Text*> shown;
  CollectShown(runtime.activeScene(), shown);
  CollectShown(runtime.persistentScene(), shown);
  const float screenHeight = static_cast<float>(engine::Screen::height());
  nlohmann::json texts = nlohmann::json::array();
  for (engine::Text* text : shown) {
    float scale = 1;
    const engine::Rect2D rect = engine::ScreenRectOf(*text->gameObject(), &scale);
    texts.push_back({{"path", PathOf(*text->gameObject())},
                     {"text", text->text},
                     {"x", rect.x},
                     {"y", screenHeight - rect.y - rect.height},
                     {"width", rect.width},
                     {"height", rect.height},
                     {"fontSize", text->fontSize},
                     {"pixels", text->PixelHeight(scale)}});
  }
  std::ofstream out(png + ".texts.json");
  out << texts.dump(1) << "\n";
  if (!out) {
    return png + ".texts.json: cannot write";
  }
  // The same frame without the words: each text's own pixels then show what it stands on.
  std::vector<std::string> words;
  for (engine::Text* text : shown) {
    // Blanks the live component and keeps its words at the same index, which the loop after the
    // screenshot relies on to give each text its own words back.
    words.push_back(std::exchange(text->text, std::string()));
  }
  renderer.Render(runtime);
  const bool saved = renderer.SaveScreenshotPng(png + ".textless.png");
  // Runs before the result is looked at, so a failed save also leaves the scenes with their words.
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i]->text = std::move(words[i]);
  }
  return saved ? "" : png + ".textless.png: cannot write";
}

}  // namespace app
