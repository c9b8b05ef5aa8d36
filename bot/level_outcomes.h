#pragma once

#include "engine/analytics/analytics.h"

namespace bot {

// Counts the level ends the game reports to the analytics SDK, passing every report on to the
// sink installed before it (the event stream), so that the stream stays as it is. Installed for
// its lifetime; the host reads it after each frame to end an autoplay run.
class LevelOutcomes : public engine::Analytics::Sink {
 public:
  LevelOutcomes();
  ~LevelOutcomes() override;
  LevelOutcomes(const LevelOutcomes&) = delete;
  LevelOutcomes& operator=(const LevelOutcomes&) = delete;

  int cleared() const { return cleared_; }
  int failed() const { return failed_; }
  int finished() const { return cleared_ + failed_; }
  // The stored level number of the first level placed, 0 before one is.
  int firstLevel() const { return firstLevel_; }

  void OnLevelStart(const std::string& level) override;
  void OnLevelFinish(bool completed, float score, const std::string& level,
                     const engine::Analytics::EventProperties& properties) override;
  void OnLevelPlaced(int level, int templateLevel) override;

 private:
  engine::Analytics::Sink* next_;
  int cleared_ = 0;
  int failed_ = 0;
  int firstLevel_ = 0;
};

}  // namespace bot
