// A recording on arbitrary text: its header lines, then its events, read as a replay reads them.
// A header it accepts has every number within the bounds the options and the event lines have;
// anything else is an InputScriptError naming the file and the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bot/recording.h"
#include "engine/input/scripted_input_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    bot::RecordingHeader header = bot::RecordingHeader::Parse(text, "fuzz.input");
    fuzz::Require(!header.level || *header.level >= 1, "levels are 1 or more");
    fuzz::Require(!header.frames || (*header.frames >= 0 &&
                                     *header.frames <= engine::ScriptedInputSource::kMaxFrame),
                  "frames are bounded as event lines are");
    fuzz::Require(header.screenWidth.has_value() == header.screenHeight.has_value(),
                  "a screen has both sides");
    fuzz::Require(
        !header.screenWidth || (*header.screenWidth >= 1 && *header.screenHeight >= 1 &&
                                *header.screenWidth <= 16384 && *header.screenHeight <= 16384),
        "screen sides are bounded");
    fuzz::Require(header.content.empty() || header.content.size() == 16, "a digest is 16 digits");
    // What it accepts it writes back the same.
    bot::RecordingHeader again = bot::RecordingHeader::Parse(header.Format(), "again.input");
    fuzz::Require(again.seed == header.seed && again.level == header.level &&
                      again.frames == header.frames && again.screenWidth == header.screenWidth &&
                      again.screenHeight == header.screenHeight && again.content == header.content,
                  "a header reads back as it was written");
    engine::ScriptedInputSource::FromText(text, "fuzz.input");
  } catch (const engine::InputScriptError& e) {
    fuzz::Require(std::string_view(e.what()).starts_with("fuzz.input:"),
                  "a refusal names the file");
  }
  return 0;
}
