/*
 * Loads the text of a content file and turns it into a JSON tree, reporting every refusal as a
 * ContentError. A file on disk passes the size check, is read into memory and then takes the same
 * path as text passed in directly: size, nesting scan, parse. The scan has to precede the parse
 * because it bounds the parser's recursion.
 */
#include "engine/content/json_text.h"

#include <fstream>
#include <system_error>

#include "engine/content/content_error.h"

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
    // Brackets inside strings do not count. In "a\"[" the backslash marks the next quote as
    // escaped, so the string stays open and the bracket is skipped.
    if (inString) {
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
        // The 64th open bracket is accepted and the 65th throws, at its own line and column.
        if (++depth > kMaxContentNesting) {
          throw ContentError(file, "",
                             "nested deeper than " + std::to_string(kMaxContentNesting) +
                                 " arrays and objects (line " + std::to_string(line) + ", column " +
                                 std::to_string(column) + ")");
        }
        break;
      case ']':
      case '}':
        // Stray closing brackets must not push the depth below zero, or they would let later text
        // nest deeper than the limit. Reporting them is left to the parser.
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
  // With the cap at 4194304 bytes the division gives "4 MiB"; a cap that is not a whole number of
  // MiB would be rounded down in the message.
  return "file is " + std::to_string(bytes) + " bytes, larger than the " +
         std::to_string(kMaxContentFileBytes / (1024 * 1024)) + " MiB a content file may have";
}

}  // namespace

nlohmann::json ParseContentJson(std::string_view text, const std::string& file) {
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
  std::error_code ec;
  // The overload with `ec` does not throw, so a missing path, a directory and a failed status
  // query all give the same message.
  if (!std::filesystem::is_regular_file(fullPath, ec)) {
    throw ContentError(file, "", "file not found");
  }
  uintmax_t size = std::filesystem::file_size(fullPath, ec);
  if (ec) {
    throw ContentError(file, "", "cannot read the file: " + ec.message());
  }
  if (size > kMaxContentFileBytes) {
    throw ContentError(file, "", TooLarge(size));
  }
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    throw ContentError(file, "", "cannot open the file");
  }
  // Read at most one byte past the cap, in case the file grew since its size was taken.
  std::string text;
  text.resize(static_cast<size_t>(size) + 1);
  // Asking for one byte more than the file holds normally ends at end of file, which sets eofbit
  // and failbit. That is why gcount gives the true length and only bad() is treated as an error.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    throw ContentError(file, "", "cannot read the file");
  }
  return ParseContentJson(text, file);
}

}  // namespace engine
