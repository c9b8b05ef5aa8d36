/*
 * Formats the float as its shortest text and parses that as a double; if formatting fails, the
 * plainly widened value is returned.
 */
#include "engine/core/shortest_float.h"

#include "engine/core/std_compat.h"

#include <charconv>
#include <system_error>

namespace engine {

double FloatAsShortestDouble(float value) {
  char buffer[32];
  auto [end, ec] = compat::ToChars(buffer, buffer + sizeof buffer, value);
  double out = value;
  if (ec == std::errc{}) {
    compat::FromChars(buffer, end, out);
  }
  return out;
}

}  // namespace engine
