/*
 * Checks a path in three steps, whole string, then characters, then segments, and returns the
 * first problem found as message text, without touching the file system.
 */
#include "engine/content/content_path.h"

namespace engine {

std::string ContentPathProblem(std::string_view path) {
  if (path.empty()) {
    return "expected a content path, got an empty string";
  }
  const std::string quoted = "\"" + std::string(path) + "\"";
  if (path.front() == '/') {
    return "content path " + quoted + " must be relative to the content folder";
  }
  for (char c : path) {
    if (c == '\\') {
      return "content path " + quoted + " must use '/' between folders, not '\\'";
    }
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative there and
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20) {
      return "content path " + quoted + " contains a control character";
    }
  }
  size_t start = 0;
  // `<=` lets a trailing slash be noticed: for "a/" start becomes 2, equal to the size, and the
  // empty last segment is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    size_t end = slash == std::string_view::npos ? path.size() : slash;
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty()) {
      return "content path " + quoted + " has an empty folder name";
    }
    if (segment == "." || segment == "..") {
      return "content path " + quoted + " must not contain \"" + std::string(segment) +
             "\" (paths stay inside the content folder)";
    }
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  return {};
}

}  // namespace engine
