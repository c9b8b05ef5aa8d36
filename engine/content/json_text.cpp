/*
 * Turns the bytes of a content file into a JSON tree, or throws a ContentError that names the
 * file. ReadContentJson fetches the bytes from disk and passes them to ParseContentJson, which can
 * also be given text directly. The size is tested first, then the nesting, and only then does the
 * parser run. The JSON path in these errors is empty because they concern the file as a whole.
 */
#include "engine/content/json_text.h"

#include "engine/content/content_error.h"
#include "engine/core/regular_file.h"

namespace engine {
namespace {

// Counts the open arrays and objects outside strings; the parser never sees deeper text.
void CheckNesting(std::string_view text, const std::string& file) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  int line = 1;
  int column = 0;
  for (char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (inString) {
      // The character after a backslash is skipped, so in "a\"]" the inner quote does not end the
      // string and the bracket is not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // The 64th open bracket passes and the 65th throws.
        if (++depth > kMaxContentNesting) {
          throw ContentError(file, "",
                             "nested deeper than " + std::to_string(kMaxContentNesting) +
                                 " arrays and objects (line " + std::to_string(line) + ", column " +
                                 std::to_string(column) + ")");
        }
        break;
      case ']':
      case '}':
        // Stray closers must not take the depth below zero, or a text starting with "]]]" could
        // nest three levels deeper than allowed. The kinds of bracket are not matched here; the
        // parser rejects such text.
        if (depth > 0) {
          --depth;
        }
        break;
      default:
        break;
    }
  }
}

// The library's messages start with an exception tag ("[json.exception.parse_error.101] ");
// the rest ("parse error at line 2, column 5: ...") is what an author needs.
std::string WithoutTag(const char* what) {
  std::string text = what;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find("] ");
    if (close != std::string::npos) {
      text.erase(0, close + 2);
    }
  }
  return text;
}

std::string TooLarge(uintmax_t bytes) {
  return "file is " + std::to_string(bytes) + " bytes, larger than the " +
         std::to_string(kMaxContentFileBytes / (1024 * 1024)) + " MiB a content file may have";
}

}  // namespace

nlohmann::json ParseContentJson(std::string_view text, const std::string& file) {
  // Needed even though ReadContentJson has already limited the size, since text can come here
  // without passing through a file.
  if (text.size() > kMaxContentFileBytes) {
    throw ContentError(file, "", TooLarge(text.size()));
  }
  CheckNesting(text, file);
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file, "", "invalid JSON: " + WithoutTag(e.what()));
  }
}

nlohmann::json ReadContentJson(const std::filesystem::path& fullPath, const std::string& file) {
  FileReadResult read = ReadRegularFile(fullPath, kMaxContentFileBytes);
  switch (read.status) {
    case FileReadStatus::Ok:
      return ParseContentJson(read.bytes, file);
    case FileReadStatus::Missing:
      throw ContentError(file, "", "file not found");
    case FileReadStatus::TooLarge:
      throw ContentError(file, "",
                         "file is larger than the " +
                             std::to_string(kMaxContentFileBytes / (1024 * 1024)) +
                             " MiB a content file may have");
    case FileReadStatus::NotRegular:
    case FileReadStatus::Unreadable:
      break;
  }
  // Both remaining failures carry their own explanation in the read result.
  throw ContentError(file, "", read.reason);
}

}  // namespace engine
