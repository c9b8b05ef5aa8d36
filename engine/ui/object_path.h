#pragma once

#include <string>

namespace engine {

class GameObject;

// "Canvas/Panel/Button": the names from the root down, for messages about authored objects.
std::string ObjectPath(const GameObject& object);

}  // namespace engine
