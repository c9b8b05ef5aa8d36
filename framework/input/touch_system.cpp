/*
 * Polls the first touch each frame, passes its phase to a handler that raises the matching event,
 * and then derives movement, long touch and pinch from the same sample. The order inside OnUpdate
 * matters: the long-touch watch reads the movement just computed, and movement and pinch both need
 * last frame's positions, which are overwritten only at the very end. Double-tap and long-touch
 * timing is kept in members between frames. The second touch serves the pinch alone and raises no
 * events of its own.
 */
#include "framework/input/touch_system.h"

#include <limits>

#include "engine/render/camera.h"
#include "engine/render/ray.h"
#include "framework/events/game_event.h"
#include "framework/input/multi_platform_touch_utils.h"
#include "framework/systems/singleton.h"

namespace RuvoUtility {
namespace {
// Looked up on every call, so an event goes to the table that is current when it is raised.
GameEvent& Events() {
  return *Singleton::instance->gameEvent;
}
}  // namespace

TouchSystem::TouchSystem() {
  IsCheck = true;
  enableTouch_ = Events().onEnableTounch.Subscribe(this, &TouchSystem::OnEnableTouch);
}

void TouchSystem::OnDestroy() {
  enableTouch_.Reset();
}

void TouchSystem::OnEnableTouch(bool enable) {
  IsCheck = enable;
}

void TouchSystem::OnUpdate(float deltaTime) {
  if (!IsCheck) {
    return;
  }
  // Cleared before the early return below, so a finished pinch does not leave its last amount
  // standing once the fingers are gone.
  pinchDelta = 0;
  // Runs before the touch count is tested, because the gap between two taps is made of frames with
  // no touch.
  if (isDoubleTapCheck) {
    doubleTapCheckSec += deltaTime;
    if (doubleTapCheckSec >= DoubleTapSecond) {
      isDoubleTapCheck = false;
    }
  }
  int count = MultiPlatformTouchUtils::touchCount();
  if (count == 0) {
    return;
  }
  info = MultiPlatformTouchUtils::GetTouchWithGUI(0);
  touchPos = MultiPlatformTouchUtils::GetTouchPosition(0);
  const bool latching = holdFreeRunning != nullptr && *holdFreeRunning;
  if (latching && info == TouchInfo::Began) {
    holdFree.Began(touchPos);
  } else if (latching && (info == TouchInfo::Moved || info == TouchInfo::Stationary)) {
    holdFree.Held(deltaTime, touchPos);
  }
  switch (info) {
    case TouchInfo::Began:
      OnOneTouchBegan(touchPos);
      checkDoubleTap();
      break;
    case TouchInfo::Moved:
      OnOneTouchMoved(touchPos);
      break;
    case TouchInfo::Stationary:
      OnOneTouchStayed(touchPos);
      break;
    case TouchInfo::Ended:
      // The latch is asked only when latching. A held-back release raises no ended event, but
      // `info` stays Ended, so the long-touch watch below still stops.
      if (!latching || holdFree.Ended(touchPos)) {
        OnOneTouchEnded(touchPos);
      }
      break;
    case TouchInfo::Canceled:
      OnOneTouchCanceled(touchPos);
      break;
    case TouchInfo::None:
      break;
  }
  checkDeltaPos(info, deltaPos, touchPos, prevTouchPos);
  checkLongTouch(deltaTime);
  if (count == 2) {
    info2 = MultiPlatformTouchUtils::GetTouchWithGUI(1);
    touchPos2 = MultiPlatformTouchUtils::GetTouchPosition(1);
    checkDeltaPos(info2, deltaPos2, touchPos2, prevTouchPos2);
    checkPinch();
  }
  prevPosUpdate(touchPos, prevTouchPos);
  prevPosUpdate(touchPos2, prevTouchPos2);
}

// Measures from began to began, not from release. With touches beginning at 0, 0.2 and 0.3 s, the
// second raises the double tap and closes the window, so the third opens a new window instead of
// raising another.
void TouchSystem::checkDoubleTap() {
  if (isDoubleTapCheck && doubleTapCheckSec < DoubleTapSecond) {
    isDoubleTapCheck = false;
    OnDoubleTap(touchPos);
    return;
  }
  isDoubleTapCheck = true;
  doubleTapCheckSec = 0;
}

void TouchSystem::checkDeltaPos(TouchInfo& phase, engine::Vec3& delta, engine::Vec3& pos,
                                engine::Vec3& prevPos) {
  // Phases other than Moved give zero, so a new touch does not show a jump from where the previous
  // one was left.
  delta = phase == TouchInfo::Moved ? pos - prevPos : engine::Vec3{0, 0, 0};
}

void TouchSystem::checkLongTouch(float deltaTime) {
  if (info == TouchInfo::Began) {
    isLongTouchCheck = true;
    longTouchCheckSec = 0;
    return;
  }
  if (!isLongTouchCheck) {
    return;
  }
  // Movement of this frame only, not the total since the start: a finger drifting 2 pixels a frame
  // keeps the watch running, while a single 4 pixel frame ends it.
  float moved = deltaPos.Length();
  if (info == TouchInfo::Ended || info == TouchInfo::Canceled || moved > LongTouchPermitDelta) {
    isLongTouchCheck = false;
    return;
  }
  // Exactly 3 pixels neither cancels the watch nor counts as still.
  if (info == TouchInfo::Stationary || (info == TouchInfo::Moved && moved < LongTouchPermitDelta)) {
    longTouchCheckSec += deltaTime;
  }
  // The watch is switched off before the event, so one touch raises at most one long touch.
  if (longTouchCheckSec > LongTouchSecond) {
    isLongTouchCheck = false;
    OnLongTouchBegin(touchPos);
  }
}

void TouchSystem::checkPinch() {
  // On a began frame the stored previous position belongs to an earlier touch, so the difference
  // would be meaningless. Otherwise fingers going from 100 to 120 pixels apart give +20, and
  // closing in gives a negative amount.
  if (info == TouchInfo::None || info == TouchInfo::Began || info2 == TouchInfo::None ||
      info2 == TouchInfo::Began) {
    return;
  }
  betweenMag = (touchPos - touchPos2).Length();
  prevBetweenMag = (prevTouchPos - prevTouchPos2).Length();
  pinchDelta = betweenMag - prevBetweenMag;
}

bool TouchSystem::isHit(engine::Vec3 touchPos, engine::RaycastHit& hit, float dist) const {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    hit = engine::RaycastHit{};
    return false;
  }
  engine::Ray ray = camera->ScreenPointToRay(touchPos);
  return engine::Physics::Raycast(ray.origin, ray.direction, hit, dist, engine::kAllLayers);
}

std::pair<bool, engine::GameObject*> TouchSystem::getHitInfo(engine::Vec3 touchPos,
                                                             float /*dist*/) const {
  engine::RaycastHit hit;
  if (isHit(touchPos, hit, std::numeric_limits<float>::infinity())) {
    return {true, hit.gameObject()};
  }
  return {false, nullptr};
}

// Not virtual, unlike the handlers below, so the began event is raised whatever a subclass
// replaces.
void TouchSystem::OnOneTouchBegan(engine::Vec3 pos) {
  Events().onOneTouchBegin.Invoke(pos);
}
void TouchSystem::OnOneTouchMoved(engine::Vec3 pos) {
  Events().onOneTouchMove.Invoke(pos);
}
void TouchSystem::OnOneTouchStayed(engine::Vec3 pos) {
  Events().onOneTouchStayed.Invoke(pos);
}
void TouchSystem::OnOneTouchEnded(engine::Vec3 pos) {
  Events().onOneTouchEnded.Invoke(pos);
}
void TouchSystem::OnOneTouchCanceled(engine::Vec3 pos) {
  Events().onOneTouchCanceled.Invoke(pos);
}
void TouchSystem::OnDoubleTap(engine::Vec3 pos) {
  Events().onDoubleTouch.Invoke(pos);
}
void TouchSystem::OnLongTouchBegin(engine::Vec3 pos) {
  Events().onLongTouchBegin.Invoke(pos);
}

}  // namespace RuvoUtility
