#pragma once

#include "engine/core/vec.h"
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

 protected:
  void OnOneTouchBegan(engine::Vec3 pos);
  virtual void OnOneTouchMoved(engine::Vec3 pos);
  virtual void OnOneTouchStayed(engine::Vec3 pos);
  virtual void OnOneTouchEnded(engine::Vec3 pos);
  virtual void OnOneTouchCanceled(engine::Vec3 pos);
  virtual void OnDoubleTap(engine::Vec3 pos);
  virtual void OnLongTouchBegin(engine::Vec3 pos);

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
};

}  // namespace RuvoUtility
