#include "bot/autoplay_source.h"

#include <algorithm>

#include "engine/render/screen.h"
#include "engine/scene/runtime.h"

namespace bot {

namespace {

constexpr double kFramesPerSecond = 60;
// Frames after a hole opens within which an enemy's drop is counted as that hole's.
constexpr int64_t kDropGraceFrames = 30;
// Holes further apart than this (about a lap and a half) are not one stretch of looping.
constexpr int64_t kStretchGapFrames = 240;

}  // namespace

AutoplaySource::AutoplaySource(uint32_t seed, bool continueAfterEnd, const Persona& persona)
    : sight_(persona),
      planner_(seed, continueAfterEnd),
      habits_(persona, seed),
      pointer_(persona, seed),
      script_(engine::ScriptedInputSource::FromText("", "autoplay")) {}

void AutoplaySource::Sample(engine::InputState& state, int64_t frame) {
  if (engine::Runtime::HasCurrent()) {
    Look();
    pointer_.SetScreen(static_cast<float>(engine::Screen::width()),
                       static_cast<float>(engine::Screen::height()));
    const Observation& seen = sight_.See(seen_);
    if (auto event = pointer_.Next(habits_.Shape(planner_.Plan(seen), seen), frame)) {
      script_.Append(*event);
    }
  }
  script_.Sample(state, frame);
}

void AutoplaySource::Look() {
  if (!engine::Runtime::HasCurrent()) {
    return;
  }
  view_.Read(engine::Runtime::Current().activeScene(), seen_);
  ++looks_;
  if (seen_.startShown || !seen_.levelShown) {
    // A fresh attempt: every enemy stands.
    enemiesAtStart_ = static_cast<int>(seen_.enemies.size());
    droppedThisLevel_ = 0;
    lastOpenHoles_ = 0;
    barrenFirst_ = -1;
    obstaclesStanding_ = static_cast<int>(seen_.obstacles.size());
    return;
  }
  if (seen_.openHoles > lastOpenHoles_) {
    stats_.loops += seen_.openHoles - lastOpenHoles_;
    if (barrenFirst_ < 0 || looks_ - barrenLast_ > kStretchGapFrames) {
      barrenFirst_ = looks_;
    }
    barrenLast_ = looks_;
  }
  lastOpenHoles_ = seen_.openHoles;
  // Enemies and boxes only leave the standing ones by falling into a hole. A drop seen soon
  // after a hole opened is that hole's: the stretch of holes that dropped nothing ended before.
  int dropped = enemiesAtStart_ - static_cast<int>(seen_.enemies.size());
  int obstacles = static_cast<int>(seen_.obstacles.size());
  bool fell = dropped > droppedThisLevel_ || obstacles < obstaclesStanding_;
  obstaclesStanding_ = obstacles;
  if (dropped > droppedThisLevel_) {
    stats_.drops += dropped - droppedThisLevel_;
    droppedThisLevel_ = dropped;
  }
  if (fell) {
    barrenFirst_ = -1;
  } else if (barrenFirst_ >= 0 && looks_ - barrenLast_ == kDropGraceFrames + 1) {
    stats_.longestBarrenSeconds =
        std::max(stats_.longestBarrenSeconds,
                 static_cast<double>(barrenLast_ - barrenFirst_) / kFramesPerSecond);
  }
}

AutoplayStats AutoplaySource::stats() const {
  AutoplayStats stats = stats_;
  if (barrenFirst_ >= 0) {  // the run ended with holes that dropped nothing
    stats.longestBarrenSeconds =
        std::max(stats.longestBarrenSeconds,
                 static_cast<double>(barrenLast_ - barrenFirst_) / kFramesPerSecond);
  }
  return stats;
}

}  // namespace bot
