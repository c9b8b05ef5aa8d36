#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "engine/platform/audio/sound_clip.h"

namespace engine {
class ContentStore;
}

// The moments the game has a sound for, one row each: the cue's name and the asset its effect
// is read from ("audio/drop" for assets/audio/drop.json). The enum, the count and the paths are
// all made from this one table, so a cue cannot lack its file.
#define LOOPTRAP_SOUND_CUES(CUE)                                                              \
  CUE(RunStep, "audio/run_step")         /* one soft footstep while the character runs */     \
  CUE(LoopClose, "audio/loop_close")     /* the trail closed a loop */                        \
  CUE(HoleOpen, "audio/hole_open")       /* the loop opened into a hole */                    \
  CUE(Drop, "audio/drop")                /* something fell in; higher for each further one */ \
  CUE(GaugeFull, "audio/gauge_full")     /* the special-cut gauge filled */                   \
  CUE(SpecialCut, "audio/doubled_trail") /* the special cut was spent on a loop */            \
  CUE(Clear, "audio/clear")              /* the level was cleared */                          \
  CUE(Fail, "audio/fail")                /* the level was lost */                             \
  CUE(Caught, "audio/caught")            /* the sting as an enemy catches the character */    \
  CUE(UiTap, "audio/ui_tap")             /* a button was pressed */

enum class SoundCue : int {
#define LOOPTRAP_SOUND_CUE_NAME(name, path) name,
  LOOPTRAP_SOUND_CUES(LOOPTRAP_SOUND_CUE_NAME)
#undef LOOPTRAP_SOUND_CUE_NAME
};

inline constexpr const char* kSoundCuePaths[] = {
#define LOOPTRAP_SOUND_CUE_PATH(name, path) path,
    LOOPTRAP_SOUND_CUES(LOOPTRAP_SOUND_CUE_PATH)
#undef LOOPTRAP_SOUND_CUE_PATH
};
inline constexpr size_t kSoundCueCount = std::size(kSoundCuePaths);
static_assert(std::none_of(std::begin(kSoundCuePaths), std::end(kSoundCuePaths),
                           [](const char* path) { return *path == '\0'; }),
              "every sound cue names its asset");

// The asset each cue's effect is read from.
constexpr const char* SoundCuePath(SoundCue cue) {
  return kSoundCuePaths[static_cast<size_t>(cue)];
}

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
