/*
 * Writes the stored level number, shifted by an offset, into a label once at Start; later changes
 * to the progress don't reach the text.
 */
#include "game/view/level_label.h"

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "game/definitions/level_progress.h"

LT_REFLECT(LevelLabel, "LevelLabel",
           t.Field("text", &LevelLabel::text)
               .Field("prefix", &LevelLabel::prefix)
               .Field("offset", &LevelLabel::offset))

void LevelLabel::Start() {
  // A label set in the content wins over the Text on this object.
  engine::Text* label = text != nullptr ? text : gameObject()->GetComponent<engine::Text>();
  if (label == nullptr) {
    engine::Log::Error(engine::ContentMessage(
        *this, "text", "expected a Text, set here or on the same object, got none"));
    return;
  }
  const LevelProgress* progress = LevelProgressRecord::Find();
  // Playing without a progress record is a normal case, so it logs nothing and keeps the authored
  // words.
  if (progress == nullptr) {
    return;
  }
  // Both numbers are 32-bit and come from files; their sum is taken in 64 bits so it cannot
  // overflow.
  label->text = prefix + std::to_string(int64_t{progress->nextLevel} + int64_t{offset});
}
