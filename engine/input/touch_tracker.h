#pragma once

#include <array>
#include <cstdint>

#include "engine/input/input.h"

namespace engine {

// Turns a platform's finger events into the touches of each frame: touch indices in order of
// arrival, small finger ids, and the phase of every finger. Platform finger ids are arbitrary
// 64-bit values; they are only matched, never shown.
//
// Per frame: BeginFrame, then the frame's events, then CopyTo. A source must not lift a finger
// in the frame it began (the touch would never be seen as Began); FingerBeganThisFrame lets it
// hold such an event over to the next frame.
class TouchTracker {
 public:
  // Fingers lifted or cancelled last frame leave the list (later ones move up an index); the
  // others are Stationary until an event of this frame moves them.
  void BeginFrame();

  // A finger already down is treated as moving; a finger beyond kMaxTouches is ignored.
  void Down(int64_t platformId, Vec3 position);
  // Events of fingers that are not down are ignored.
  void Move(int64_t platformId, Vec3 position);
  void Up(int64_t platformId, Vec3 position);
  // Every finger still down is Canceled (they leave the list next frame).
  void CancelAll();

  bool FingerBeganThisFrame(int64_t platformId) const;
  bool FingerEndedThisFrame(int64_t platformId) const;

  int count() const { return count_; }
  const Touch& touch(int index) const { return slots_[static_cast<size_t>(index)].touch; }
  void CopyTo(InputState& state) const;
  void Clear() { count_ = 0; }

 private:
  struct Slot {
    int64_t platformId = 0;
    Touch touch;
  };
  int Find(int64_t platformId) const;
  // The touch of `platformId` unless it has none or its touch ended or was cancelled this frame.
  Touch* LiveTouch(int64_t platformId);
  int LowestFreeFingerId() const;

  std::array<Slot, kMaxTouches> slots_{};
  int count_ = 0;
};

}  // namespace engine
