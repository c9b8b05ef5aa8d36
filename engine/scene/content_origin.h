#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

// Where an object or a component of a scene was written: the content file (relative to the
// content root) and the JSON path of its entry there, e.g. {"prefabs/enemy.json",
// "root.components[2]"}. The content store keeps one record per place for its lifetime and
// points what it builds at it; a copy made by Scene::Instantiate points at the same record, so a
// spawned enemy or a pooled piece names the prefab where its values were authored.
struct ContentOrigin {
  std::string file;
  std::string jsonPath;

  bool operator==(const ContentOrigin&) const = default;
};

// A place for a message: the two parts a ContentError takes. For a part that code made (no
// origin) the file is a stand-in naming its type and its object, `NavMeshAgent on "Level/Enemy"`,
// and the path is the field alone.
struct ContentPlace {
  std::string file;
  std::string jsonPath;

  // "prefabs/enemy.json: root.components[2].radius"
  std::string Text() const;
};

// The place of `field` of a component or object (the entry itself when `field` is empty).
ContentPlace FieldPlace(const Component& component, std::string_view field = {});
ContentPlace FieldPlace(const GameObject& object, std::string_view field = {});

// One log line in the loader's form: "FILE: PATH.field: problem", where `problem` says what was
// expected and what was found ("expected a number from 0.01 to 2, got -1").
std::string ContentMessage(const Component& component, std::string_view field,
                           std::string_view problem);
std::string ContentMessage(const GameObject& object, std::string_view field,
                           std::string_view problem);

// A float in its shortest form, as the content would write it: 0.01, -1, 3e+38.
std::string NumberText(float value);

}  // namespace engine
