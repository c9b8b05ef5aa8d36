#pragma once

#include "engine/core/vec.h"

// A short shake of the drawn view: each kick adds trauma (capped at 1), which decays over about
// half a second; the offset grows with the square of the trauma, so small kicks stay gentle and
// several at once shake hard. The motion is a fixed sum of sines, not random numbers, so it
// draws nothing from the game's random sequence.
class CameraShake {
 public:
  void Kick(float trauma);
  void Update(float deltaTime);
  void Stop();

  // World units to move the drawn eye by now.
  engine::Vec3 offset() const;
  float trauma() const { return trauma_; }

 private:
  float trauma_ = 0;
  float time_ = 0;
};
