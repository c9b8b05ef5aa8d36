#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app::tools {

// One thing wrong with the content: the file (relative to the content root), the JSON path inside
// it (empty for the whole file) and what is wrong.
struct ContentProblem {
  std::string file;
  std::string jsonPath;
  std::string what;

  std::string Line() const;  // "file: path: what", as the loader words its errors
};

struct ValidationReport {
  std::vector<ContentProblem> problems;
  int levelsChecked = 0;
  int spawnsChecked = 0;
  int obstaclesChecked = 0;

  bool ok() const { return problems.empty(); }
  std::string Summary() const;
};

// Checks everything "MainScene" can reach under `contentRoot`: every file it loads and every
// reference in them resolve, the fade canvases load, and each of its level templates
//   - carries a LevelComponent with a number no other template carries, a player start, an
//     enemies parent, an obstacle parent and a FieldComponent with a navigation surface;
//   - builds its navigation mesh;
//   - has every enemy spawn point on that mesh, inside the walls and not in one, with a path on
//     the mesh to the player start (so the level can be lost);
//   - has its player start at least the character's radius from every wall and obstacle;
//   - has no two spawn points closer than an enemy's width and no spawn point or obstacle in
//     another obstacle.
// A file the loader rejects is one problem (the loader stops at its first error). Every type
// must be registered before the call (see RegisterAllTypes); no Runtime may exist, since the
// check builds the meshes in one of its own.
ValidationReport ValidateContent(const std::filesystem::path& contentRoot);

}  // namespace app::tools
