#include "game/definitions/save_data.h"

#include <string>

#include "engine/storage/preferences.h"

StoredSave ReadStoredSave(const engine::Preferences& preferences) {
  StoredSave stored;
  if (!preferences.HasKey(kSaveKey)) {
    return stored;
  }
  stored.present = true;
  SaveData loaded;
  stored.read = engine::JsonRecords::FromJson(preferences.GetString(kSaveKey), loaded);
  if (stored.read && loaded.level < 1) {
    // The bounds of --level: a number no level can have is a damaged record, not a level.
    stored.read.ok = false;
    stored.read.field = "level";
    stored.read.message =
        "expected a level number from 1 to 2147483647, got " + std::to_string(loaded.level);
  }
  if (stored.read) {
    stored.record = loaded;
  }
  return stored;
}
