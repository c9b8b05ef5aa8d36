#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every control character (below 0x20, and 0x7f) written as an escape: a line
// feed as \n, the others as \xHH ("\x1b" for ESC). A message that quotes content or arguments
// goes through this before it reaches a terminal, so that a byte in a file cannot split the
// one-line message, retitle the terminal or clear it. Other bytes (UTF-8 included) stay.
std::string ShowControlCharacters(std::string_view text);

}  // namespace engine
