#include "game/view/level_label.h"

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/storage/json_records.h"
#include "engine/storage/preferences.h"
#include "engine/ui/object_path.h"
#include "engine/ui/text.h"
#include "game/definitions/save_data.h"

LT_REFLECT(LevelLabel, "LevelLabel",
           t.Field("text", &LevelLabel::text)
               .Field("prefix", &LevelLabel::prefix)
               .Field("offset", &LevelLabel::offset))

namespace {
// The preferences key of the save record (written by the game main object).
constexpr const char* kSaveKey = "SaveKey";
}  // namespace

void LevelLabel::Start() {
  engine::Text* label = text != nullptr ? text : gameObject()->GetComponent<engine::Text>();
  if (label == nullptr) {
    engine::Log::Error("LevelLabel on \"" + engine::ObjectPath(*gameObject()) +
                       "\": field \"text\": no Text is set and the object has none");
    return;
  }
  auto* preferences = engine::Runtime::Current().GetService<engine::Preferences>();
  if (preferences == nullptr || !preferences->HasKey(kSaveKey)) {
    return;
  }
  SaveData saveData;
  if (!engine::JsonRecords::FromJson(preferences->GetString(kSaveKey), saveData)) {
    return;
  }
  // Both numbers are 32-bit and come from files; their sum is taken in 64 bits so it cannot
  // overflow.
  label->text = prefix + std::to_string(int64_t{saveData.level} + int64_t{offset});
}
