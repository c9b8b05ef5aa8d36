/*
 * Builds the exception's what() text from its three parts and keeps each part for the accessors.
 */
#include "engine/content/content_error.h"

#include <utility>

namespace engine {
namespace {

std::string Compose(const std::string& file, const std::string& jsonPath,
                    const std::string& problem) {
  std::string text = file;
  if (!jsonPath.empty()) {
    text += ": " + jsonPath;
  }
  return text + ": " + problem;
}

}  // namespace

// The base is initialised first, so Compose reads the strings before the members move from them.
ContentError::ContentError(std::string file, std::string jsonPath, std::string problem)
    : std::runtime_error(Compose(file, jsonPath, problem)),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      problem_(std::move(problem)) {}

}  // namespace engine
