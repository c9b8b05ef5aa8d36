#pragma once

#include <string>
#include <string_view>

namespace engine {

// Checks a content path such as "materials/enemy" (relative, '/'-separated, no extension) that
// must stay inside the content root. Returns what is wrong with it, or an empty string.
// Refused: empty paths, absolute paths, backslashes, empty segments ("a//b", "a/"), "." and
// ".." segments and control characters.
std::string ContentPathProblem(std::string_view path);

}  // namespace engine
