/*
 * Hands each report straight to the one sink pointer the whole process shares, which SetSink swaps
 * without taking ownership.
 */
#include "engine/analytics/analytics.h"

namespace engine::Analytics {
namespace {

// Returns a reference so that SetSink can assign through it; the static starts null, so reports
// made before any installation do nothing.
Sink*& CurrentSink() {
  static Sink* sink = nullptr;
  return sink;
}

}  // namespace

void LevelStart(const std::string& level) {
  if (Sink* sink = CurrentSink()) {
    sink->OnLevelStart(level);
  }
}

void LevelFinish(bool completed, float score, const std::string& level,
                 const EventProperties& properties) {
  if (Sink* sink = CurrentSink()) {
    sink->OnLevelFinish(completed, score, level, properties);
  }
}

void LevelPlaced(int level, int templateLevel) {
  if (Sink* sink = CurrentSink()) {
    sink->OnLevelPlaced(level, templateLevel);
  }
}

Sink* SetSink(Sink* sink) {
  Sink* previous = CurrentSink();
  CurrentSink() = sink;
  return previous;
}

}  // namespace engine::Analytics
