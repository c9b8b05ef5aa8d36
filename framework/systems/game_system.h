#pragma once

namespace RuvoUtility {

// The four small interfaces a system implements. None extends another: a system implements
// IGameSystem and, separately, the per-frame or per-step interface it needs.

class IGameSystem {
 public:
  virtual ~IGameSystem() = default;
  // Releases the system: removes its channel listeners.
  virtual void OnDestroy() = 0;
};

class IUpdateSystem {
 public:
  virtual ~IUpdateSystem() = default;
  // Per-frame work; deltaTime is the frame's duration in seconds.
  virtual void OnUpdate(float deltaTime) = 0;
};

class IFixedUpdateSystem {
 public:
  virtual ~IFixedUpdateSystem() = default;
  // Per-physics-step work; fixedDeltaTime is the physics step in seconds.
  virtual void OnFixedUpdate(float fixedDeltaTime) = 0;
};

// Late per-frame work; the scheduler offers no late phase and never calls it.
class ILateUpdateSystem {
 public:
  virtual ~ILateUpdateSystem() = default;
  virtual void OnLateUpdate(float deltaTime) = 0;
};

}  // namespace RuvoUtility
