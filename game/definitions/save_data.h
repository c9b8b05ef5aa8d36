#pragma once

#include <cstdint>
#include <tuple>

#include "engine/storage/json_records.h"

namespace engine {
class Preferences;
}

// The one thing kept between runs: the number of the level to play next. Stored as the JSON of
// its public fields only, e.g. {"level":1}; the version stays in memory.
class SaveData {
 public:
  SaveData() = default;

  int32_t level = 1;

  // The record's migration hook; loading does not call it.
  void PachingSaveVersion() { saveDataVersion = latestVersion; }
  int32_t version() const { return saveDataVersion; }

  static constexpr auto JsonFields() {
    return std::tuple{engine::JsonField<SaveData, int32_t>{"level", &SaveData::level}};
  }

 private:
  static constexpr int32_t latestVersion = 1;
  int32_t saveDataVersion = 1;
};

// The preferences key the save record is stored under.
inline constexpr const char* kSaveKey = "SaveKey";

// The save record as the preferences hold it: `record` is what was stored when `present` and
// `read` says it was read, else a new game's record.
struct StoredSave {
  SaveData record;
  bool present = false;
  engine::JsonReadResult read;
};

// Reads the record under kSaveKey; changes nothing (keeping an unreadable one is the caller's).
StoredSave ReadStoredSave(const engine::Preferences& preferences);
