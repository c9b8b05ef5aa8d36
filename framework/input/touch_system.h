#pragma once

#include <utility>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "engine/physics/physics.h"
#include "framework/input/hold_free_latch.h"
#include "framework/input/touch_info.h"
#include "framework/systems/game_system.h"

namespace RuvoUtility {

// Turns the touch source's phases and positions into gesture channels: one-finger began, moved,
// stayed, ended and cancelled, double tap, long touch, and the per-frame pinch amount. Created
// second of the level's systems, so it is the first one updated each frame and the gestures of a
// frame reach the gameplay before it runs. Subclasses may replace what a gesture does.
class TouchSystem : public IGameSystem, public IUpdateSystem {
 public:
  static constexpr float DoubleTapSecond = 0.3f;
  static constexpr float LongTouchSecond = 0.78f;
  static constexpr float LongTouchPermitDelta = 3.0f;  // pixels of movement per frame

  TouchSystem();
  ~TouchSystem() override = default;

  void OnDestroy() final;
  void OnUpdate(float deltaTime) final;

  float PinchDelta() const { return pinchDelta; }
  engine::Vec3 DeltaPos() const { return deltaPos; }
  bool IsCheck = true;
  // When set and true, one-finger releases pass through a HoldFreeLatch (hold-free running);
  // null or false, every release ends the gesture. Not owned; read every frame.
  const bool* holdFreeRunning = nullptr;

 protected:
  void OnOneTouchBegan(engine::Vec3 pos);
  virtual void OnOneTouchMoved(engine::Vec3 pos);
  virtual void OnOneTouchStayed(engine::Vec3 pos);
  virtual void OnOneTouchEnded(engine::Vec3 pos);
  virtual void OnOneTouchCanceled(engine::Vec3 pos);
  virtual void OnDoubleTap(engine::Vec3 pos);
  virtual void OnLongTouchBegin(engine::Vec3 pos);

  // Casts the ray from the main camera through the screen point `touchPos` (pixels) up to
  // `dist` world units against every layer. False, with `hit` reset, when nothing is hit or
  // there is no main camera.
  bool isHit(engine::Vec3 touchPos, engine::RaycastHit& hit, float dist) const;
  // The object of the collider under `touchPos`, or (false, nullptr). The ray is unbounded:
  // `dist` is not applied.
  std::pair<bool, engine::GameObject*> getHitInfo(engine::Vec3 touchPos, float dist) const;

 private:
  void OnEnableTouch(bool enable);
  void checkDoubleTap();
  static void checkDeltaPos(TouchInfo& phase, engine::Vec3& delta, engine::Vec3& pos,
                            engine::Vec3& prevPos);
  void checkLongTouch(float deltaTime);
  void checkPinch();
  static void prevPosUpdate(engine::Vec3& pos, engine::Vec3& prevPos) { prevPos = pos; }

  TouchInfo info = TouchInfo::None;
  TouchInfo info2 = TouchInfo::None;
  engine::Vec3 touchPos{};
  engine::Vec3 touchPos2{};
  engine::Vec3 prevTouchPos{};
  engine::Vec3 prevTouchPos2{};
  engine::Vec3 deltaPos{};
  engine::Vec3 deltaPos2{};
  float betweenMag = 0;
  float prevBetweenMag = 0;
  float pinchDelta = 0;
  bool isDoubleTapCheck = false;
  float doubleTapCheckSec = 0;
  bool isLongTouchCheck = false;
  float longTouchCheckSec = 0;
  HoldFreeLatch holdFree;
  engine::Subscription enableTouch_;
};

}  // namespace RuvoUtility
