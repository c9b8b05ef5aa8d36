#pragma once

#include <memory>

#include "engine/input/input_source.h"
#include "engine/scene/runtime.h"

namespace engine {

// Refreshes engine::Input from the active source at the start of every frame.
class InputSystem : public RuntimeService, public FrameHandler {
 public:
  // Registers itself with the runtime as a service and as the handler of FramePhase::Input.
  // `source` may be null: the state then keeps what was written into it directly.
  static InputSystem& Install(Runtime& runtime, std::unique_ptr<InputSource> source);

  InputSystem(Runtime& runtime, std::unique_ptr<InputSource> source);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  InputSource* source() const { return source_.get(); }
  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

  void RunPhase(FramePhase phase, float deltaTime) override;

 private:
  Runtime* runtime_;
  std::unique_ptr<InputSource> source_;
};

}  // namespace engine
