/*
 * Level ends are tallied before the report goes on to the earlier sink, and a null earlier sink
 * simply ends the chain.
 */
#include "bot/level_outcomes.h"

namespace bot {

LevelOutcomes::LevelOutcomes() : next_(engine::Analytics::SetSink(this)) {}

LevelOutcomes::~LevelOutcomes() {
  // Restores the earlier sink, so nested instances must be destroyed in reverse order of creation.
  engine::Analytics::SetSink(next_);
}

void LevelOutcomes::OnLevelStart(const std::string& level) {
  if (next_ != nullptr) {
    next_->OnLevelStart(level);
  }
}

void LevelOutcomes::OnLevelFinish(bool completed, float score, const std::string& level,
                                  const engine::Analytics::EventProperties& properties) {
  ++(completed ? cleared_ : failed_);
  if (next_ != nullptr) {
    next_->OnLevelFinish(completed, score, level, properties);
  }
}

void LevelOutcomes::OnLevelPlaced(int level, int templateLevel) {
  // Zero marks that none is recorded yet.
  if (firstLevel_ == 0) {
    firstLevel_ = level;
  }
  if (next_ != nullptr) {
    next_->OnLevelPlaced(level, templateLevel);
  }
}

}  // namespace bot
