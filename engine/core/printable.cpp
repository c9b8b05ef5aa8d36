/*
 * Copies text byte by byte, writing control characters as visible escapes.
 */
#include "engine/core/printable.h"

namespace engine {

std::string ShowControlCharacters(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  // Unsigned, so UTF-8 bytes above 0x7f are not negative and fail the `c < 0x20` test.
  for (unsigned char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace engine
