#include "game/definitions/save_data.h"

#include "engine/storage/preferences.h"

StoredSave ReadStoredSave(const engine::Preferences& preferences) {
  StoredSave stored;
  if (!preferences.HasKey(kSaveKey)) {
    return stored;
  }
  stored.present = true;
  SaveData loaded;
  stored.read = engine::JsonRecords::FromJson(preferences.GetString(kSaveKey), loaded);
  if (stored.read) {
    stored.record = loaded;
  }
  return stored;
}
