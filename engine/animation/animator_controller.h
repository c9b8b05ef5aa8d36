#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/rig.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// A named state of a controller: the clip it plays and how fast.
class AnimatorState : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string name;
  AnimationClip* clip = nullptr;
  float speed = 1;  // play-rate factor; negative plays backward
};

// A controller compiled for evaluation against its rig.
struct ControllerBinding {
  struct State {
    std::string name;
    BoundClip clip;  // an empty clip (rest pose) when the state has none
    float speed = 1;
  };
  const RigBinding* rig = nullptr;  // null when the controller names no rig: nothing plays
  std::vector<State> states;
  int defaultState = -1;  // -1 only when there are no states

  bool usable() const { return rig != nullptr && !states.empty(); }
  // Index of the named state, or -1.
  int FindState(std::string_view name) const;
};

// The states a character can be in, each playing a clip on the controller's rig; animators
// start in `defaultState` (the first state when it is empty) and cross-fade between states by
// name.
class AnimatorController : public Asset {
 public:
  LT_REFLECT_DECLARE()
  Rig* rig = nullptr;
  std::string defaultState;
  RecordList states;  // AnimatorState records

  // Compiled on first use and kept; problems are logged once, naming the file and the field
  // (a state without a name or with a duplicate name is left out, one without a clip shows the
  // rest pose, an unknown default state falls back to the first state).
  const ControllerBinding& binding();

 private:
  std::unique_ptr<ControllerBinding> binding_;
};

}  // namespace engine
