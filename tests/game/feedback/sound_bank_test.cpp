// The cue table against the shipped content: a cue whose asset is missing would play silence
// without a word, since a content folder may leave a cue out.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/feedback/sound_bank.h"

namespace {

TEST(SoundCues, EveryCueNamesItsOwnShippedEffectFile) {
  std::set<std::string> seen;
  for (const char* path : kSoundCuePaths) {
    const auto file =
        std::filesystem::path(LOOPTRAP_SOURCE_CONTENT) / "assets" / (std::string(path) + ".json");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(seen.insert(path).second) << path << " is named by two cues";
  }
  EXPECT_STREQ(SoundCuePath(SoundCue::Drop), "audio/drop");
  EXPECT_STREQ(SoundCuePath(SoundCue::UiTap), "audio/ui_tap");
}

}  // namespace
