#pragma once

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// A sound made at load time from a few parameters rather than a recorded sample, an asset such as
//   {"type": "SoundEffect", "wave": "square", "frequency": 330, "frequencyEnd": 660,
//    "attack": 0.005, "hold": 0.04, "release": 0.12, "noise": 0.1, "volume": 0.5}
// The level rises over `attack`, stays for `hold` and falls to silence over `release`; the pitch
// sweeps from `frequency` to `frequencyEnd` over that time. With `notes` the same shape is played
// once per entry, each entry a pitch offset in semitones (a short arpeggio).
class SoundEffect : public Asset {
 public:
  LT_REFLECT_DECLARE()
  std::string wave = "sine";  // "sine", "triangle", "square", "saw" or "noise"
  float frequency = 440;      // Hz at the start, 20..8000
  float frequencyEnd = 440;   // Hz at the end, 20..8000
  float attack = 0.005f;      // seconds
  float hold = 0.05f;         // seconds
  float release = 0.15f;      // seconds
  float noise = 0;            // 0..1: share of white noise mixed into the wave
  float volume = 0.5f;        // 0..1: peak level
  std::vector<float> notes;   // semitones, -24..24; empty: one note
};

// The first problem with `effect`'s values as {JSON path, what was expected}, or an empty path
// and problem when it can be played: the limits its fields declare (which the loader checks as
// it reads a file) and that the stages add up to some sound.
struct SoundEffectProblem {
  std::string jsonPath;
  std::string problem;
  explicit operator bool() const { return !problem.empty(); }
};
SoundEffectProblem CheckSoundEffect(const SoundEffect& effect);

// Makes SoundEffect known to the content loader.
void RegisterAudioTypes();

}  // namespace engine
