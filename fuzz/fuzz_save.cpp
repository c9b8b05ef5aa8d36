// The save reader on arbitrary bytes: the preferences file as read at start, then the save
// record inside it, rewritten as the game does at start. Nothing may crash or hang, and a save
// that was written reads back as it was.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/flat_json.h"
#include "engine/storage/json_records.h"
#include "engine/storage/preferences.h"
#include "fuzz/fuzz_support.h"
#include "game/definitions/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::QuietLog quiet;
  static const fuzz::ScratchFolder folder("save");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  engine::storage_detail::ParseFlatObject(bytes);
  SaveData direct;
  engine::JsonRecords::FromJson(bytes, direct);

  folder.Clear();
  std::ofstream(folder.path() / "prefs.json", std::ios::binary) << bytes;
  engine::Preferences prefs(folder.path());
  SaveData saveData;
  if (prefs.HasKey("SaveKey") &&
      engine::JsonRecords::FromJson(prefs.GetString("SaveKey"), saveData)) {
    prefs.SetString("SaveKey", engine::JsonRecords::ToJson(saveData));
  }
  // What the store holds after a successful save is what the next start reads.
  if (prefs.Save()) {
    engine::Preferences again(folder.path());
    fuzz::Require(again.GetString("SaveKey", "(none)") == prefs.GetString("SaveKey", "(none)"),
                  "the save reads back as it was written");
  }
  return 0;
}
