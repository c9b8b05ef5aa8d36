#pragma once

#include <cstdint>

namespace engine {

// Frame timing of the running game. The runtime writes it; everyone else reads it.
struct Time {
  float deltaTime = 1.0f / 60.0f;  // seconds of the current frame
  float fixedDeltaTime = 0.02f;    // seconds of one physics step
  double time = 0;                 // seconds of game time since start
  int64_t frameCount = 0;          // frames begun so far; the first frame is 1
  int targetFrameRate = 60;        // frames per second the host aims for

  static Time& Current();
};

}  // namespace engine
