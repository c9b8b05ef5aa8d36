#include "framework/ecs/entity_component.h"
#include "game/components/canvases.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"

LT_REFLECT(GameMain, "GameMain",
           t.Field("mainCamera", &GameMain::mainCamera)
               .Field("gameSettings", &GameMain::gameSettings)
               .Field("playerCharaEc", &GameMain::playerCharaEc)
               .Field("levels", &GameMain::levels)
               .Field("startCanvas", &GameMain::startCanvas)
               .Field("playCanvas", &GameMain::playCanvas)
               .Field("clearCanvas", &GameMain::clearCanvas)
               .Field("failureCanvas", &GameMain::failureCanvas))
