#pragma once

#include <cstdint>
#include <tuple>

#include "engine/storage/json_records.h"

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
