/*
 * Keeps one progress record per runtime as a service. Of creates it on demand, while Find creates
 * nothing and gives null until Publish has run.
 */
#include "game/definitions/level_progress.h"

#include <algorithm>
#include <memory>

LevelProgressRecord& LevelProgressRecord::Of(engine::Runtime& runtime) {
  if (auto* record = runtime.GetService<LevelProgressRecord>()) {
    return *record;
  }
  return runtime.AddService(std::make_unique<LevelProgressRecord>());
}

const LevelProgress* LevelProgressRecord::Find() {
  if (!engine::Runtime::HasCurrent()) {
    return nullptr;
  }
  const auto* record = engine::Runtime::Current().GetService<LevelProgressRecord>();
  return record != nullptr && record->published_ ? &record->progress_ : nullptr;
}

void LevelProgressRecord::Publish(const LevelProgress& progress) {
  // With a best of 9 already published, publishing best 3 and next 4 still leaves 9.
  const int32_t best = published_ ? progress_.bestLevel : progress.bestLevel;
  progress_ = progress;
  progress_.bestLevel = std::max({best, progress.bestLevel, progress.nextLevel});
  published_ = true;
}
