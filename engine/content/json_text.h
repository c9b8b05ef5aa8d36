#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Content files larger than this are refused before they are read.
inline constexpr size_t kMaxContentFileBytes = 4 * 1024 * 1024;
// Deepest nesting of arrays and objects accepted; the JSON parser recurses, so deeper input is
// refused by a scan of the raw text before any tree is built.
inline constexpr int kMaxContentNesting = 64;

// Parses the text of a content file. Throws ContentError naming `file` when the text is too
// large, nested too deeply or not valid JSON (with the line and column of the fault).
nlohmann::json ParseContentJson(std::string_view text, const std::string& file);

// Reads and parses `fullPath`; `file` is the name used in error messages (relative to the
// content root). Throws ContentError when the file cannot be read or is bad.
nlohmann::json ReadContentJson(const std::filesystem::path& fullPath, const std::string& file);

}  // namespace engine
