/*
 * Ties an input source to the runtime's Input phase for as long as the object lives, refreshing
 * the shared input state on each such phase.
 */
#include "engine/input/input_system.h"

#include "engine/core/time.h"

namespace engine {

InputSystem& InputSystem::Install(Runtime& runtime, std::unique_ptr<InputSource> source) {
  return runtime.AddService(std::make_unique<InputSystem>(runtime, std::move(source)));
}

InputSystem::InputSystem(Runtime& runtime, std::unique_ptr<InputSource> source)
    : runtime_(&runtime), source_(std::move(source)) {
  runtime_->AddFrameHandler(FramePhase::Input, this);
}

InputSystem::~InputSystem() {
  runtime_->RemoveFrameHandler(this);
}

void InputSystem::RunPhase(FramePhase phase, float) {
  if (phase != FramePhase::Input || source_ == nullptr) {
    return;
  }
  InputState& state = Input::MutableState();
  // Must precede Sample: a source may only set these flags, and an old press would otherwise
  // repeat.
  state.BeginFrame();
  source_->Sample(state, Time::Current().frameCount);
}

}  // namespace engine
