// The input script parser on arbitrary text. A script it accepts has ascending frames within
// the documented bounds and finite coordinates; anything else is an InputScriptError.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/scripted_input_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto script = engine::ScriptedInputSource::FromText(text, "fuzz.input");
    int64_t previous = 0;
    for (const auto& event : script.events()) {
      fuzz::Require(event.frame > previous, "frames ascend");
      fuzz::Require(event.frame <= engine::ScriptedInputSource::kMaxFrame, "frames are bounded");
      fuzz::Require(std::isfinite(event.x) && std::isfinite(event.y), "positions are finite");
      previous = event.frame;
    }
  } catch (const engine::InputScriptError&) {
  }
  return 0;
}
