#include "engine/scene/content_origin.h"

#include <charconv>

#include "engine/core/std_compat.h"
#include "engine/scene/game_object.h"
#include "engine/scene/type_info.h"

namespace engine {
namespace {

// Walks from the object up to its root, putting each parent's name in front, so the root comes
// first.
std::string NamePath(const GameObject& object) {
  std::string path = object.name;
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    path = t->gameObject()->name + "/" + path;
  }
  return path;
}

// Either part may be empty, and the dot appears only between two non-empty ones: "root" and
// "radius" give "root.radius".
std::string JoinField(const std::string& path, std::string_view field) {
  if (field.empty()) {
    return path;
  }
  if (path.empty()) {
    return std::string(field);
  }
  return path + "." + std::string(field);
}

ContentPlace Place(const ContentOrigin* origin, std::string_view field,
                   const std::string& standIn) {
  if (origin == nullptr) {
    return {standIn, std::string(field)};
  }
  return {origin->file, JoinField(origin->jsonPath, field)};
}

}  // namespace

std::string ContentPlace::Text() const {
  return jsonPath.empty() ? file : file + ": " + jsonPath;
}

ContentPlace FieldPlace(const Component& component, std::string_view field) {
  if (component.origin() != nullptr) {
    return Place(component.origin(), field, {});
  }
  // Reached only without an origin, so authored components skip the walk up the parents. A
  // component not yet attached to an object is named by its type alone.
  std::string standIn = component.GetTypeInfo().name;
  if (component.gameObject() != nullptr) {
    standIn += " on \"" + NamePath(*component.gameObject()) + "\"";
  }
  return Place(nullptr, field, standIn);
}

ContentPlace FieldPlace(const GameObject& object, std::string_view field) {
  if (object.origin() != nullptr) {
    return Place(object.origin(), field, {});
  }
  return Place(nullptr, field, "object \"" + NamePath(object) + "\"");
}

std::string ContentMessage(const Component& component, std::string_view field,
                           std::string_view problem) {
  return FieldPlace(component, field).Text() + ": " + std::string(problem);
}

std::string ContentMessage(const GameObject& object, std::string_view field,
                           std::string_view problem) {
  return FieldPlace(object, field).Text() + ": " + std::string(problem);
}

std::string NumberText(float value) {
  char buffer[32];
  auto [end, error] = compat::ToChars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) {
    return "?";
  }
  // Built from the two pointers, so the buffer needs no terminating zero.
  return std::string(buffer, end);
}

}  // namespace engine
