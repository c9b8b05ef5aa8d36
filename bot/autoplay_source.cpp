/*
 * Sample looks at the scene, plans from it, turns the plan into at most one pointer event and
 * appends that to the script, which then fills the input state. Loops and drops are counted as
 * differences between successive looks.
 */
#include "bot/autoplay_source.h"

#include <algorithm>

#include "engine/render/screen.h"
#include "engine/scene/runtime.h"

namespace bot {

AutoplaySource::AutoplaySource(uint32_t seed, bool continueAfterEnd)
    : planner_(seed, continueAfterEnd),
      script_(engine::ScriptedInputSource::FromText("", "autoplay")) {}

void AutoplaySource::Sample(engine::InputState& state, int64_t frame) {
  if (engine::Runtime::HasCurrent()) {
    Look();
    pointer_.SetScreen(static_cast<float>(engine::Screen::width()),
                       static_cast<float>(engine::Screen::height()));
    if (auto event = pointer_.Next(planner_.Plan(seen_), frame)) {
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
  if (seen_.startShown || !seen_.levelShown) {
    // A fresh attempt: every enemy stands.
    enemiesAtStart_ = static_cast<int>(seen_.enemies.size());
    droppedThisLevel_ = 0;
    lastOpenHoles_ = 0;
    return;
  }
  // Enemies only leave the standing ones by falling into a hole.
  int dropped = enemiesAtStart_ - static_cast<int>(seen_.enemies.size());
  // Only the excess over drops already counted is added: 5 at the start and 3 standing gives 2,
  // and looking again at the same scene adds nothing.
  if (dropped > droppedThisLevel_) {
    stats_.drops += dropped - droppedThisLevel_;
    droppedThisLevel_ = dropped;
  }
  if (seen_.openHoles > lastOpenHoles_) {
    stats_.loops += seen_.openHoles - lastOpenHoles_;
  }
  // Follows the count down as well, so a hole opened after others close is counted.
  lastOpenHoles_ = seen_.openHoles;
}

}  // namespace bot
