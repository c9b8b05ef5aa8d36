/*
 * Keeps the current fingers packed at the front of a fixed array in arrival order and advances
 * their phases as events come in. A finger that ended or was cancelled stays in its slot for the
 * rest of the frame, so that CopyTo reports it once, and the next BeginFrame closes the gap.
 */
#include "engine/input/touch_tracker.h"

namespace engine {
namespace {
bool IsOver(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
}  // namespace

void TouchTracker::BeginFrame() {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Slot& slot = slots_[static_cast<size_t>(i)];
    if (IsOver(slot.touch.phase)) {
      continue;
    }
    slot.touch.phase = TouchPhase::Stationary;
    // Packing in place works because kept never passes i. With fingers A, B and C and B ended, C
    // moves from index 2 to index 1.
    slots_[static_cast<size_t>(kept++)] = slot;
  }
  count_ = kept;
}

int TouchTracker::Find(int64_t platformId) const {
  for (int i = 0; i < count_; ++i) {
    if (slots_[static_cast<size_t>(i)].platformId == platformId) {
      return i;
    }
  }
  return -1;
}

int TouchTracker::LowestFreeFingerId() const {
  // Ends after at most count_ + 1 tries. With ids 0 and 2 in use the result is 1; a finger that
  // ended this frame still holds its id.
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < count_ && !used; ++i) {
      used = slots_[static_cast<size_t>(i)].touch.fingerId == id;
    }
    if (!used) {
      return id;
    }
  }
}

void TouchTracker::Down(int64_t platformId, Vec3 position) {
  int index = Find(platformId);
  if (index >= 0) {
    Move(platformId, position);
    return;
  }
  if (count_ == kMaxTouches) {
    return;
  }
  Slot& slot = slots_[static_cast<size_t>(count_)];
  slot.platformId = platformId;
  // Has to run before count_ grows, or the old id left in this slot would count as used.
  slot.touch.fingerId = LowestFreeFingerId();
  slot.touch.phase = TouchPhase::Began;
  slot.touch.position = {position.x, position.y, 0};
  ++count_;
}

Touch* TouchTracker::LiveTouch(int64_t platformId) {
  int index = Find(platformId);
  if (index < 0) {
    return nullptr;
  }
  Touch& touch = slots_[static_cast<size_t>(index)].touch;
  return IsOver(touch.phase) ? nullptr : &touch;
}

void TouchTracker::Move(int64_t platformId, Vec3 position) {
  Touch* touch = LiveTouch(platformId);
  if (touch == nullptr) {
    return;
  }
  Vec3 flat{position.x, position.y, 0};
  // A finger that began this frame stays Began when it moves; only its position changes.
  if (touch->phase == TouchPhase::Stationary && !(flat == touch->position)) {
    touch->phase = TouchPhase::Moved;
  }
  touch->position = flat;
}

void TouchTracker::Up(int64_t platformId, Vec3 position) {
  Touch* touch = LiveTouch(platformId);
  if (touch == nullptr) {
    return;
  }
  touch->phase = TouchPhase::Ended;
  touch->position = {position.x, position.y, 0};
}

void TouchTracker::CancelAll() {
  for (int i = 0; i < count_; ++i) {
    Touch& touch = slots_[static_cast<size_t>(i)].touch;
    if (!IsOver(touch.phase)) {
      touch.phase = TouchPhase::Canceled;
    }
  }
}

bool TouchTracker::FingerBeganThisFrame(int64_t platformId) const {
  int index = Find(platformId);
  return index >= 0 && slots_[static_cast<size_t>(index)].touch.phase == TouchPhase::Began;
}

bool TouchTracker::FingerEndedThisFrame(int64_t platformId) const {
  int index = Find(platformId);
  return index >= 0 && IsOver(slots_[static_cast<size_t>(index)].touch.phase);
}

void TouchTracker::CopyTo(InputState& state) const {
  // Entries from touchCount on keep their old contents, so readers must stop there.
  state.touchCount = count_;
  for (int i = 0; i < count_; ++i) {
    state.touches[static_cast<size_t>(i)] = slots_[static_cast<size_t>(i)].touch;
  }
}

}  // namespace engine
