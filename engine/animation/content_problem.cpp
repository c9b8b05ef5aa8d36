/*
 * Joins an asset's file, the field and the problem text into one logged error line; an asset
 * without a path gets a placeholder name.
 */
#include "engine/animation/content_problem.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace engine {

void ReportContentProblem(const Asset& asset, std::string_view field, std::string_view problem) {
  std::string line;
  if (asset.assetPath.empty()) {
    line = "(unnamed asset)";
  } else {
    line = "assets/" + asset.assetPath + ".json";
  }
  line += ": ";
  line += field;
  line += ": ";
  line += problem;
  Log::Error(line);
}

}  // namespace engine
