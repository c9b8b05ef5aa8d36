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
  float noise = 0;            // 0..1: share of noise mixed into the wave
  float noiseCutoff = 6000;   // Hz, 100..16000: the noise is low-passed there (no hiss above)
  float volume = 0.5f;        // 0..1: peak level
  std::vector<float> notes;   // semitones, -24..24; empty: one note
  // How loud the effect is meant to be, played alone through the mixer at full gain: its RMS
  // over the whole clip and the highest peak it may reach, in dB below full scale. Checked by
  // a test against what the synthesiser makes, so a change of shape that makes a cue jump out
  // (or vanish) is caught; -1 dBFS is the ceiling of every peak.
  float rmsDb = -20;  // dBFS, -60..-1
  float peakDb = -1;  // dBFS, -60..-1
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
