#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "engine/storage/json_records.h"

namespace engine {
class Preferences;
}

// The level the generator made for the stored level number, kept beside the save record so that
// a retry or the next start replays the same level: {"level":31,"band":1,"seed":1234,"tweak":0}.
// Only levels past the authored ones have one; it is written when such a level is placed.
struct GeneratedLevelRecord {
  int32_t level = 0;
  int32_t band = 0;
  int64_t seed = 0;   // the generator's 32-bit seed
  int32_t tweak = 0;  // the generator's nudge of the band's crowd

  static constexpr auto JsonFields() {
    return std::tuple{
        engine::JsonField<GeneratedLevelRecord, int32_t>{"level", &GeneratedLevelRecord::level},
        engine::JsonField<GeneratedLevelRecord, int32_t>{"band", &GeneratedLevelRecord::band},
        engine::JsonField<GeneratedLevelRecord, int64_t>{"seed", &GeneratedLevelRecord::seed},
        engine::JsonField<GeneratedLevelRecord, int32_t>{"tweak", &GeneratedLevelRecord::tweak}};
  }
};

// The preferences key of the generated level's record.
inline constexpr const char* kGeneratedLevelKey = "GeneratedLevelKey";

// The record under kGeneratedLevelKey as the preferences hold it.
struct StoredGeneratedLevel {
  bool present = false;
  bool usable = false;  // present, readable and within range
  GeneratedLevelRecord record;
  std::string problem;  // why a present record is not usable
};

// Reads the record; a band outside 1..bandCount, a seed outside 32 bits or a tweak beyond
// maxTweak either way makes it unusable.
StoredGeneratedLevel ReadGeneratedLevel(const engine::Preferences& preferences, int32_t bandCount,
                                        int32_t maxTweak);
