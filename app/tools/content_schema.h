#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace app::tools {

// The JSON Schemas (draft 2020-12) of every content kind, generated from the reflected types so
// that they say exactly what the loader accepts, by file name:
//   "scene.schema.json"     scenes/<name>.json
//   "prefab.schema.json"    prefabs/<path>.json and resources/<path>.json (levels, canvases)
//   "<Type>.schema.json"    assets/<path>.json of asset type <Type> (Material, GameSettings...)
// Every registered type must be known before the call (see RegisterAllTypes).
std::map<std::string, nlohmann::json> ContentSchemas();

// The schema file a content file names in its "$schema" key, from its path under the content
// root ("prefabs/levels/level4.json") and, for assets, its "type"; empty when the file is no
// content file.
std::string SchemaFileFor(const std::string& contentPath, const std::string& assetType);

// Writes ContentSchemas() into `dir` (created when missing), two-space indented with a final
// newline. False with `error` naming the file when a write fails.
bool WriteContentSchemas(const std::filesystem::path& dir, std::string& error);

}  // namespace app::tools
