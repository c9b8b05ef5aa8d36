/*
 * Turns an authored controller into a ControllerBinding, whose states have indices and clips bound
 * to the rig. binding() first takes the rig's own binding, since clips are bound against it, then
 * walks the state records, and picks the default state last, when the indices are settled. A bad
 * record is reported and skipped or patched, and the walk goes on, so callers ask usable() whether
 * the result can play.
 */
#include "engine/animation/animator_controller.h"

#include "engine/animation/content_problem.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(AnimatorState, "AnimatorState",
           t.Field("name", &AnimatorState::name)
               .Field("clip", &AnimatorState::clip)
               .Field("speed", &AnimatorState::speed);)

LT_REFLECT(AnimatorController, "AnimatorController",
           t.Field("rig", &AnimatorController::rig)
               .Field("defaultState", &AnimatorController::defaultState)
               .Field("states", &AnimatorController::states);)

int ControllerBinding::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const ControllerBinding& AnimatorController::binding() {
  if (binding_) {
    return *binding_;
  }
  // Stored before any check, so a controller with problems keeps its partial binding and later
  // calls return it without reporting again.
  binding_ = std::make_unique<ControllerBinding>();
  ControllerBinding& out = *binding_;
  if (rig == nullptr) {
    ReportContentProblem(*this, "rig", "missing: a controller needs a rig");
    return out;
  }
  out.rig = &rig->binding();
  for (size_t i = 0; i < states.size(); ++i) {
    std::string field = "states[" + std::to_string(i) + "]";
    const auto* state = dynamic_cast<const AnimatorState*>(states[i].get());
    if (state == nullptr) {
      ReportContentProblem(*this, field, "expected an AnimatorState record");
      continue;
    }
    if (state->name.empty()) {
      ReportContentProblem(*this, field + ".name", "a state needs a name");
      continue;
    }
    // Searches the states accepted so far, so the first of two equal names wins. Skipped records
    // take no index: with states[1] unnamed, states[2] gets index 1.
    if (out.FindState(state->name) >= 0) {
      ReportContentProblem(*this, field + ".name", "a second state named \"" + state->name + "\"");
      continue;
    }
    ControllerBinding::State bound;
    bound.name = state->name;
    bound.speed = state->speed;
    if (state->clip != nullptr) {
      bound.clip = BoundClip::Bind(*state->clip, *out.rig);
    } else {
      ReportContentProblem(*this, field + ".clip", "missing: a state needs a clip");
    }
    out.states.push_back(std::move(bound));
  }
  if (out.states.empty()) {
    ReportContentProblem(*this, "states", "the controller has no states");
    return out;
  }
  // Set before the lookup, so an empty or unknown name leaves the first accepted state.
  out.defaultState = 0;
  if (!defaultState.empty()) {
    int found = out.FindState(defaultState);
    if (found < 0) {
      ReportContentProblem(*this, "defaultState", "no state \"" + defaultState + "\"");
    } else {
      out.defaultState = found;
    }
  }
  return out;
}

}  // namespace engine
