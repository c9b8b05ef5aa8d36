#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/runtime.h"

// Where the player stands in the level flow. The views show it; only the level flow writes it
// (GameMain, when it reads the save and when a level ends), so no view reads the save text.
struct LevelProgress {
  int32_t nextLevel = 1;  // the level the save holds: the one played until it is cleared
  int32_t bestLevel = 1;  // the highest level reached in this process or stored in the save
  std::optional<uint64_t> generatedSeed;  // the seed of the generated level played, when one is
};

// The runtime's copy of the progress, a service. Views take it read-only through Find.
class LevelProgressRecord : public engine::RuntimeService {
 public:
  // The record of `runtime`, made on the first call.
  static LevelProgressRecord& Of(engine::Runtime& runtime);
  // The current runtime's progress, or null before a level flow has written one.
  static const LevelProgress* Find();

  const LevelProgress& progress() const { return progress_; }
  // The level flow's write. The best level only grows.
  void Publish(const LevelProgress& progress);
  bool published() const { return published_; }

 private:
  LevelProgress progress_;
  bool published_ = false;
};
