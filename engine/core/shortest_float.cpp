/*
 * Writes the float in its shortest round-trip decimal form, then parses those digits as a double.
 */
#include "engine/core/shortest_float.h"

#include <charconv>
#include <system_error>

namespace engine {

double FloatAsShortestDouble(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = value;
  if (ec == std::errc{}) {
    std::from_chars(buffer, end, out);
  }
  return out;
}

}  // namespace engine
