#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// The highest level number among the templates MainScene's GameMain lists under `contentRoot`,
// read from the files alone (no types, no runtime). Sets `error` (naming the file) when the
// scene or a template cannot be read.
int32_t HighestAuthoredLevel(const std::filesystem::path& contentRoot, std::string& error);

}  // namespace app
