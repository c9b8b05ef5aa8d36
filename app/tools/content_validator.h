#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app::tools {

// One thing wrong with the content: the file (relative to the content root), the JSON path inside
// it (empty for the whole file) and what is wrong. A line the game composed itself has only
// `what`.
struct ContentProblem {
  std::string file;
  std::string jsonPath;
  std::string what;

  std::string Line() const;  // "file: path: what", as the loader words its errors
};

struct ValidationReport {
  std::vector<ContentProblem> problems;
  std::vector<ContentProblem> warnings;  // not faults: the game plays on (an unlisted level)
  int filesChecked = 0;
  int levelsChecked = 0;

  bool ok() const { return problems.empty(); }
  std::string Summary() const;
};

// Checks the content under `contentRoot` the way the game reads it, so that the report is clean
// exactly when the game starts every level without a content error:
//   - every file under scenes/, prefabs/, resources/ and assets/ is loaded on its own, so that
//     every broken file is reported (a fault reached from several files once);
//   - the sound effects are made as the game's start makes them;
//   - each level template MainScene lists is placed as the game places it (PlaceLevelAsTheGame
//     Does): every module's check of its data as the level starts, and the level's own checks
//     (spawn points on the navigation mesh, inside the walls, with a path to the player start;
//     the player start clear of walls and obstacles; no overlaps; one template per number).
// A level prefab MainScene does not list is a warning. Every type must be registered before the
// call (see RegisterAllTypes); no engine::Runtime may exist, since the check makes its own.
// With `onlyLevel`, only the template the game would place for that stored level is placed.
ValidationReport ValidateContent(const std::filesystem::path& contentRoot,
                                 std::optional<int32_t> onlyLevel = std::nullopt);

}  // namespace app::tools
