/*
 * Start-up registration in two parts: the list passed to SetComponentTypes, where a type's
 * position is its id, and a run of engine::TypeOf calls whose results are dropped. The two sets
 * overlap without matching: EnemySpawn, the canvases and GameSettings get no id here, while
 * LifeTimeComponent, CollisionComponent, TriggerComponent and EntityComponent get an id but no
 * TypeOf call in this function.
 */
#include "game/game_types.h"

#include <typeindex>
#include <vector>

#include "engine/scene/type_info.h"
#include "framework/ecs/collision_component.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/life_time_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/ui/framework_ui_types.h"
#include "game/components/canvases.h"
#include "game/components/character_component.h"
#include "game/components/cutter_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/enemy_spawn.h"
#include "game/components/field_component.h"
#include "game/components/hole_component.h"
#include "game/components/ik_component.h"
#include "game/components/level_component.h"
#include "game/components/line_component.h"
#include "game/components/obstacle_component.h"
#include "game/components/player_component.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"
#include "game/view/camera_depth_texture_mode.h"
#include "game/view/caught_moment.h"
#include "game/view/charge_bar.h"
#include "game/view/hint_hand.h"
#include "game/view/level_label.h"
#include "game/view/pause_menu.h"
#include "game/view/play_view_band.h"
#include "game/view/result_card_intro.h"
#include "game/view/safe_area_fixer.h"
#include "game/view/start_hint_wording.h"

void RegisterGameTypes() {
  using namespace RuvoUtility;
  RegisterFrameworkUiTypes();
  // Ids are handed out in this order (LifeTimeComponent 0 ... EntityComponent 13, then
  // the types added since, at the end so that no earlier id moves); the group
  // masks and the pool keys derive from them.
  ECSDefinition::SetComponentTypes({
      typeid(LifeTimeComponent),
      typeid(CharacterComponent),
      typeid(CutterComponent),
      typeid(EnemyComponent),
      typeid(FieldComponent),
      typeid(HoleComponent),
      typeid(IKComponent),
      typeid(LevelComponent),
      typeid(LineComponent),
      typeid(ObstacleComponent),
      typeid(PlayerComponent),
      typeid(CollisionComponent),
      typeid(TriggerComponent),
      typeid(EntityComponent),
      typeid(EnemyKind),
  });

  // The id list above holds only typeid values, which identify a type but say nothing of its
  // fields, so a game type that content describes needs its own call here as well.
  engine::TypeOf<CharacterComponent>();
  engine::TypeOf<CutterComponent>();
  engine::TypeOf<EnemyComponent>();
  // Its id is 14, from its place after EntityComponent (13) in the list above; its place among
  // these calls has no bearing on that.
  engine::TypeOf<EnemyKind>();
  engine::TypeOf<EnemySpawn>();
  engine::TypeOf<FieldComponent>();
  engine::TypeOf<HoleComponent>();
  engine::TypeOf<IKComponent>();
  engine::TypeOf<LevelComponent>();
  engine::TypeOf<LineComponent>();
  engine::TypeOf<ObstacleComponent>();
  engine::TypeOf<PlayerComponent>();
  // From here to the end no type is in the id list, so adding or moving these lines shifts no id
  // or group mask.
  engine::TypeOf<StartCanvas>();
  engine::TypeOf<PlayCanvas>();
  engine::TypeOf<ClearCanvas>();
  engine::TypeOf<FailureCanvas>();
  engine::TypeOf<AlwaysCanvas>();
  engine::TypeOf<GameSettings>();
  engine::TypeOf<GameMain>();
  // Spelled in full because the using directive above opens only RuvoUtility.
  engine::TypeOf<CommonVestraHC::UI::SafeAreaFixer>();
  engine::TypeOf<CameraDepthTextureMode>();
  engine::TypeOf<LevelLabel>();
  engine::TypeOf<PauseMenu>();
  engine::TypeOf<SpecialCutGauge>();
  engine::TypeOf<HintHand>();
  engine::TypeOf<ResultCardIntro>();
  engine::TypeOf<StartHintWording>();
  engine::TypeOf<PlayViewBand>();
  engine::TypeOf<CaughtMoment>();
}
