/*
 * Describes GameMain's authored references to the reflection system, pairing each field name with
 * the member it fills.
 */
#include "engine/scene/reflection.h"
#include "framework/ecs/entity_component.h"
#include "game/components/canvases.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"

// Each Required() belongs to the Field just before it. That levels is required says nothing of
// what its templates carry; GameMain::CheckLevelTemplates tests that in Awake.
LT_REFLECT(GameMain, "GameMain",
           t.Field("mainCamera", &GameMain::mainCamera)
               .Required()
               .Field("gameSettings", &GameMain::gameSettings)
               .Required()
               .Field("playerCharaEc", &GameMain::playerCharaEc)
               .Required()
               .Field("levels", &GameMain::levels)
               .Required()
               .Field("startCanvas", &GameMain::startCanvas)
               .Required()
               .Field("playCanvas", &GameMain::playCanvas)
               .Required()
               .Field("clearCanvas", &GameMain::clearCanvas)
               .Required()
               .Field("failureCanvas", &GameMain::failureCanvas)
               .Required())
