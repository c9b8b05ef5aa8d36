/*
 * Fills the table of clips at construction: each cue's effect is loaded, checked and synthesised
 * at the given sample rate into the slot of its enum value, so later lookups only index an array.
 */
#include "game/feedback/sound_bank.h"

#include <string>

#include <filesystem>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/platform/audio/sound_effect.h"

SoundBank::SoundBank(engine::ContentStore& content, int sampleRate) {
  for (size_t i = 0; i < kSoundCueCount; ++i) {
    const std::string file = std::string("assets/") + kSoundCuePaths[i] + ".json";
    if (!std::filesystem::exists(content.contentRoot() / file)) {
      continue;
    }
    engine::Asset* asset = content.LoadAsset(kSoundCuePaths[i]);
    // A null asset also casts to null, so it ends in the same error as one of another type.
    auto* effect = dynamic_cast<engine::SoundEffect*>(asset);
    if (effect == nullptr) {
      throw engine::ContentError(file, "type", "expected \"SoundEffect\"");
    }
    if (engine::SoundEffectProblem problem = engine::CheckSoundEffect(*effect)) {
      throw engine::ContentError(file, problem.jsonPath, problem.problem);
    }
    // A seed per cue: two noisy cues never share the same grain.
    clips_[i] = engine::Synthesize(*effect, sampleRate, static_cast<unsigned>(i + 1));
  }
}
