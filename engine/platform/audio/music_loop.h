#pragma once

#include <string>
#include <vector>

#include "engine/platform/audio/sound_clip.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// One part of a music loop: a timbre (the shape of a SoundEffect, without its sweep) struck at
// some of the loop's steps, each hit a pitch in semitones above `frequency`.
class MusicVoice : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string wave = "triangle";  // "sine", "triangle", "square", "saw" or "noise"
  float frequency = 220;          // Hz of pitch 0, 20..8000
  float attack = 0.005f;          // seconds
  float hold = 0.05f;             // seconds
  float release = 0.15f;          // seconds
  float noise = 0;                // 0..1: share of noise mixed into the wave
  float noiseCutoff = 6000;       // Hz, 100..16000
  float volume = 0.3f;            // 0..1: peak level of one hit
  std::vector<float> steps;       // the steps struck, whole numbers 0..loop steps - 1
  std::vector<float> pitches;     // semitones, -24..24, one per entry of `steps`
};

// A short piece of music played over and over under the cues, an asset such as
//   {"type": "MusicLoop", "tempo": 112, "steps": 32, "rmsDb": -24, "peakDb": -12,
//    "voices": [{"type": "MusicVoice", "wave": "triangle", "frequency": 110,
//                "steps": [0, 8, 16, 24], "pitches": [0, 5, 7, 5]}]}
// A step is a sixteenth note at `tempo` beats a minute. A note still sounding at the end of
// the loop carries on at its start, so the loop joins without a click.
class MusicLoop : public Asset {
 public:
  LT_REFLECT_DECLARE()
  float tempo = 110;   // beats a minute, 40..240
  int32_t steps = 32;  // sixteenth notes in the loop, 4..128
  RecordList voices;   // MusicVoice records
  // How loud the loop is meant to be at full music volume, played alone through the mixer,
  // in dB below full scale (checked by a test, as for the cues).
  float rmsDb = -24;   // dBFS, -60..-1
  float peakDb = -12;  // dBFS, -60..-1
};

// The first problem with `loop` as {JSON path, what was expected}, or an empty problem.
struct MusicLoopProblem {
  std::string jsonPath;
  std::string problem;
  explicit operator bool() const { return !problem.empty(); }
};
MusicLoopProblem CheckMusicLoop(const MusicLoop& loop);

// Renders one pass of `loop` (already checked) at `sampleRate` Hz, made to be played looped.
SoundClip RenderMusicLoop(const MusicLoop& loop, int sampleRate);

}  // namespace engine
