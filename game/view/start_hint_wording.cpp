/*
 * Picks the start hint's wording by the hold-free running setting each time the object is enabled,
 * so a change made while the hint is showing appears at the next enable.
 */
#include "game/view/start_hint_wording.h"

#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "game/definitions/player_settings.h"

LT_REFLECT(StartHintWording, "StartHintWording",
           t.Field("text", &StartHintWording::text)
               .Required()
               .Field("shadow", &StartHintWording::shadow)
               .Field("holdFreeText", &StartHintWording::holdFreeText))

void StartHintWording::Awake() {
  if (text != nullptr) {
    // Kept before OnEnable can replace it, so the authored words can come back when the setting is
    // turned off.
    authored_ = text->text;
  }
}

void StartHintWording::OnEnable() {
  if (text == nullptr) {
    return;
  }
  const std::string& words = PlayerSettings::Current().holdFreeRunning ? holdFreeText : authored_;
  text->text = words;
  if (shadow != nullptr) {
    shadow->text = words;
  }
}
