#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/scene/content_origin.h"

namespace engine {

// Bad authored content: one message naming the file (relative to the content root), the JSON
// path inside it and what was expected, e.g.
//   scenes/MainScene.json: objects[2].components[0].speed: expected a number, got a string
// The JSON path is empty when the problem concerns the whole file (missing, too large, not JSON).
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string jsonPath, std::string problem);
  // At the place of a component's or an object's field (FieldPlace).
  ContentError(ContentPlace place, std::string problem)
      : ContentError(std::move(place.file), std::move(place.jsonPath), std::move(problem)) {}

  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string jsonPath_;
  std::string problem_;
};

}  // namespace engine
