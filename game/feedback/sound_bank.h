#pragma once

#include <array>
#include <cstddef>

#include "engine/platform/audio/sound_clip.h"

namespace engine {
class ContentStore;
}

// The moments the game has a sound for.
enum class SoundCue : int {
  RunStep,     // one soft footstep while the character runs
  LoopClose,   // the trail closed a loop
  HoleOpen,    // the loop opened into a hole
  Drop,        // an enemy or obstacle fell in; played higher for each further drop of a loop
  GaugeFull,   // the special-cut gauge filled
  SpecialCut,  // the special cut was spent on a loop
  Clear,       // the level was cleared
  Fail,        // the level was lost
  UiTap,       // a button was pressed
};
inline constexpr size_t kSoundCueCount = 9;

// The asset each cue's effect is read from, e.g. "audio/drop" for assets/audio/drop.json.
const char* SoundCuePath(SoundCue cue);

// Every cue's clip, synthesised once from its SoundEffect asset.
class SoundBank {
 public:
  // Throws engine::ContentError naming the file and field for a bad effect. A content folder
  // without a cue's file leaves that cue silent (its clip has no samples).
  SoundBank(engine::ContentStore& content, int sampleRate);

  const engine::SoundClip& clip(SoundCue cue) const { return clips_[static_cast<size_t>(cue)]; }

 private:
  std::array<engine::SoundClip, kSoundCueCount> clips_;
};
