/*
 * Turns the stored text of a generated level into a checked result. The outcome is an absent
 * record, a present one with a problem text, or a usable one.
 */
#include "game/definitions/generated_level_save.h"

#include "engine/storage/preferences.h"

StoredGeneratedLevel ReadGeneratedLevel(const engine::Preferences& preferences, int32_t bandCount,
                                        int32_t maxTweak) {
  StoredGeneratedLevel stored;
  if (!preferences.HasKey(kGeneratedLevelKey)) {
    return stored;
  }
  stored.present = true;
  GeneratedLevelRecord loaded;
  engine::JsonReadResult read =
      engine::JsonRecords::FromJson(preferences.GetString(kGeneratedLevelKey), loaded);
  // The first failing check is the one reported: with bandCount 5, a band of 6 is named even when
  // the seed is bad too.
  if (!read) {
    stored.problem = read.Describe();
  } else if (loaded.band < 1 || loaded.band > bandCount) {
    stored.problem = "band: expected 1 to " + std::to_string(bandCount) + ", found " +
                     std::to_string(loaded.band);
  } else if (loaded.seed < 0 || loaded.seed > 0xFFFFFFFFll) {
    stored.problem = "seed: expected 0 to 4294967295, found " + std::to_string(loaded.seed);
  } else if (loaded.tweak < -maxTweak || loaded.tweak > maxTweak) {
    stored.problem = "tweak: expected " + std::to_string(-maxTweak) + " to " +
                     std::to_string(maxTweak) + ", found " + std::to_string(loaded.tweak);
  } else {
    stored.usable = true;
    // Copied after the range checks, so an unusable result keeps the default record.
    stored.record = loaded;
  }
  return stored;
}
