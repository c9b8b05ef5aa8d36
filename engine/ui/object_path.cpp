/*
 * Builds an object's path by climbing its parents and putting each name in front with a slash.
 */
#include "engine/ui/object_path.h"

#include "engine/scene/game_object.h"

namespace engine {

std::string ObjectPath(const GameObject& object) {
  std::string path = object.name;
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    path = t->gameObject()->name + "/" + path;
  }
  return path;
}

}  // namespace engine
