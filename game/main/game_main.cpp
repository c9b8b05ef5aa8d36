#include "game/main/game_main.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analytics/analytics.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/navigation/navigation_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/storage/preferences.h"
#include "framework/ecs/collection_extensions.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/master_system.h"
#include "framework/systems/singleton.h"
#include "framework/ui/fade_manager.h"
#include "game/components/level_component.h"
#include "game/definitions/game_settings.h"
#include "game/definitions/generated_level_save.h"
#include "game/definitions/level_progress.h"
#include "game/generator/level_generator.h"
#include "game/main/level_supply.h"
#include "game/systems/level_check.h"
#include "game/systems/system_set.h"

using RuvoUtility::EntityComponent;
using RuvoUtility::FadeManager;
using RuvoUtility::Singleton;

namespace {
constexpr float kFadeSeconds = 0.366f;
// The radius assumed for a body whose prefab has no collider or agent to read it from.
constexpr float kFallbackRadius = 0.4f;
constexpr int kTargetFrameRate = 60;
}  // namespace

GameMain::GameMain() = default;
GameMain::~GameMain() = default;

void GameMain::Awake() {
  CheckLevelTemplates();
  engine::Time::Current().targetFrameRate = kTargetFrameRate;
  // The close fade runs as a routine of this object, so it ends with the scene.
  StartRoutine(FadeManager::Instance()->CorClose(kFadeSeconds));
  preferences = engine::Runtime::Current().GetService<engine::Preferences>();
  if (preferences == nullptr) {
    throw std::logic_error("GameMain needs the preferences service");
  }
  LoadSaveData();
  Save();
  engine::Analytics::LevelStart(std::to_string(saveData.level));
}

void GameMain::CheckLevelTemplates() const {
  // The references themselves are required fields, checked when the scene was read; what the
  // start-up routine also follows is that every level template carries its level record.
  for (size_t i = 0; i < levels.size(); ++i) {
    bool carriesLevel = false;
    for (const auto& record : levels[i]->components) {
      carriesLevel = carriesLevel || dynamic_cast<const LevelComponent*>(record.get()) != nullptr;
    }
    if (!carriesLevel) {
      throw engine::ContentError(
          engine::FieldPlace(*this, "levels[" + std::to_string(i) + "]"),
          "expected a level template (an EntityComponent whose components include a "
          "LevelComponent), got the one at " +
              engine::FieldPlace(*levels[i]).Text() + ", without a LevelComponent");
    }
  }
}

void GameMain::LoadSaveData() {
  StoredSave stored = ReadStoredSave(*preferences);
  if (stored.present && !stored.read) {
    // A record that cannot be read starts a new game, but the stored file is kept beside the
    // preferences before the next flush overwrites it.
    preferences->PreserveUnreadableFile("the value of \"" + SAVE_KEY +
                                        "\" is not a save record: " + stored.read.Describe());
  }
  saveData = stored.record;
  PublishProgress();
}

void GameMain::PublishProgress() {
  LevelProgress progress = LevelProgressRecord::Of(engine::Runtime::Current()).progress();
  progress.nextLevel = saveData.level;
  progress.bestLevel = saveData.level;
  progress.generatedSeed = generatedSeed_;
  LevelProgressRecord::Of(engine::Runtime::Current()).Publish(progress);
}

void GameMain::Save() {
  preferences->SetString(SAVE_KEY, engine::JsonRecords::ToJson(saveData));
  preferences->Save();
}

void GameMain::Start() {
  StartRoutine(InitializedEnumerator());
}

engine::Routine GameMain::InitializedEnumerator() {
  Singleton::Init();
  co_await engine::WaitFrame{};
  SetUpModule();
  co_await engine::WaitFrame{};
  LoadLevel();
  co_await engine::WaitFrame{};
  SetUpMasterSystem();
  co_await engine::WaitFrame{};
  SetUpEvent();
  co_await engine::WaitFrame{};
  Singleton::instance->gameEvent->onEnableTounch.Invoke(true);
  touchBegin_ =
      Singleton::instance->gameEvent->onOneTouchBegin.Subscribe(this, &GameMain::OnGamePlayed);
  co_await engine::WaitFrame{};
  isReady = true;
  FadeManager::Instance()->Open(nullptr, kFadeSeconds);
  PrepareNextLevel();
}

void GameMain::SetUpModule() {
  Singleton::instance->gameModule->GetGameSettings = [this]() -> const engine::Asset* {
    return GetGameSettings();
  };
}

void GameMain::LoadLevel() {
  RuvoUtility::Entity* chosen = nullptr;
  // No early exit: when several templates carry the stored number, the last one wins.
  for (EntityComponent* level : levels) {
    RuvoUtility::Entity* entity = level->ToEntity();
    if (entity->GetComponent<LevelComponent>()->level == saveData.level) {
      chosen = entity;
    }
  }
  if (chosen == nullptr && gameSettings->endlessLevels) {
    if (const int32_t last = HighestAuthoredLevel(); saveData.level > last) {
      chosen = PlaceGeneratedLevel(last);
    }
  }
  if (chosen == nullptr) {
    chosen = RuvoUtility::CollectionExtensions::GetRandom(levels)->ToEntity();
  }
  auto* authoring = chosen->GetComponent<EntityComponent>();
  engine::GameObject* copy = gameObject()->scene().Instantiate(*authoring->gameObject());
  currentLevelEntity = copy->GetComponent<EntityComponent>()->ToEntity();
  engine::Analytics::LevelPlaced(saveData.level,
                                 currentLevelEntity->GetComponent<LevelComponent>()->level);
}

int32_t GameMain::HighestAuthoredLevel() const {
  int32_t highest = std::numeric_limits<int32_t>::min();
  for (EntityComponent* level : levels) {
    highest = std::max(highest, level->ToEntity()->GetComponent<LevelComponent>()->level);
  }
  return highest;
}

RuvoUtility::Entity* GameMain::PlaceGeneratedLevel(int32_t lastAuthored) {
  LevelRequest request{BandOfLevel(saveData.level, lastAuthored), 0, saveData.level};
  std::optional<ProvenLevel> proven;
  const StoredGeneratedLevel stored = ReadGeneratedLevel(*preferences, kBandCount, kMaxTweak);
  if (stored.present && !stored.usable) {
    preferences->PreserveUnreadableFile(std::string("the value of \"") + kGeneratedLevelKey +
                                        "\" is not a generated level: " + stored.problem +
                                        "; a fresh level is generated");
  }
  if (stored.usable && stored.record.level == saveData.level) {
    // The level this number was given before: a retry or a new start replays it.
    request.band = stored.record.band;
    proven = ProvenLevel{static_cast<uint32_t>(stored.record.seed), stored.record.tweak};
  } else if (auto* supply = engine::Runtime::Current().GetService<LevelSupply>()) {
    proven = supply->Take(saveData.level, request.band);
  }
  auto* store = dynamic_cast<engine::ContentStore*>(engine::Runtime::Current().content());
  if (!proven || store == nullptr) {
    return nullptr;
  }
  request.seed = proven->seed;
  request.tweak = proven->tweak;
  // The previous generated level's template is dropped here: the scene that held its copy is
  // gone.
  store->AddPrefabText(kGeneratedLevelPrefab, GenerateLevelJson(request));
  engine::GameObject* root = store->LoadPrefab(kGeneratedLevelPrefab);
  GeneratedLevelRecord record{request.levelNumber, request.band, request.seed, request.tweak};
  preferences->SetString(kGeneratedLevelKey, engine::JsonRecords::ToJson(record));
  preferences->Save();
  generatedSeed_ = request.seed;
  PublishProgress();
  return root->GetComponent<EntityComponent>()->ToEntity();
}

void GameMain::PrepareNextLevel() {
  auto* supply = engine::Runtime::Current().GetService<LevelSupply>();
  if (!gameSettings->endlessLevels || supply == nullptr) {
    return;
  }
  // The next two: the one after next has the whole of the next level to be proven in, so it is
  // ready however quickly the player taps through.
  const int32_t last = HighestAuthoredLevel();
  for (int64_t ahead = 1; ahead <= 2; ++ahead) {
    const int64_t next = int64_t{saveData.level} + ahead;
    if (next > last && next <= std::numeric_limits<int32_t>::max()) {
      supply->Prepare(static_cast<int32_t>(next), BandOfLevel(static_cast<int32_t>(next), last));
    }
  }
}

void GameMain::CheckPlacedLevelContent() const {
  // The level's surface built its mesh when the copy was placed, a frame ago: the spawn points
  // can be held to it before any enemy stands there. Every problem is logged (the content
  // validator reports them all), then the first ends the start-up.
  const std::vector<LevelProblem> problems =
      CheckPlacedLevel(*currentLevelEntity->gameObject,
                       engine::Runtime::Current().GetService<engine::NavigationWorld>(),
                       BodyRadius(playerCharaEc->gameObject(), kFallbackRadius),
                       BodyRadius(gameSettings->enemyEc->gameObject(), kFallbackRadius));
  for (const LevelProblem& problem : problems) {
    engine::Log::Error(problem.Text());
  }
  if (!problems.empty()) {
    throw engine::ContentError(problems.front().place, problems.front().problem);
  }
}

void GameMain::SetUpMasterSystem() {
  CheckPlacedLevelContent();
  RuvoUtility::Entity* playerEntity = playerCharaEc->ToEntity();
  masterSystem = std::make_unique<RuvoUtility::MasterSystem>(
      BuildGameSystems(SystemSetup{*gameSettings, currentLevelEntity, playerEntity, mainCamera,
                                   startCanvas, playCanvas, clearCanvas, failureCanvas}));
  Singleton::instance->gameEvent->onFinishedLoad.Invoke();
}

void GameMain::SetUpEvent() {
  auto& events = *Singleton::instance->gameEvent;
  gameCleared_ = events.onGameCleared.Subscribe(this, &GameMain::OnGameCleared);
  nextLevel_ = events.onGameNextLevel.Subscribe(this, &GameMain::OnGameNextLevel);
}

void GameMain::RemoveAllEvent() {
  gameCleared_.Reset();
  nextLevel_.Reset();
}

void GameMain::OnGamePlayed(engine::Vec3 /*pos*/) {
  touchBegin_.Reset();
  Singleton::instance->gameEvent->onGamePlayed.Invoke();
}

void GameMain::OnGameCleared(bool isResult) {
  gameCleared_.Reset();
  float score = static_cast<float>(currentLevelEntity->GetComponent<LevelComponent>()->level);
  engine::Analytics::LevelFinish(isResult, score, std::to_string(saveData.level));
  // The stored number comes from the player's file: at the highest number a clear keeps it
  // rather than wrapping round to a negative level.
  if (isResult && saveData.level < std::numeric_limits<int32_t>::max()) {
    saveData.level += 1;
  }
  Save();
  PublishProgress();
}

void GameMain::OnGameNextLevel() {
  nextLevel_.Reset();
  engine::Runtime::Current().LoadScene("MainScene");
}

void GameMain::Update(float deltaTime) {
  if (isReady) {
    masterSystem->OnUpdate(deltaTime);
  }
}

void GameMain::FixedUpdate(float fixedDeltaTime) {
  if (isReady) {
    masterSystem->OnFixedUpdate(fixedDeltaTime);
  }
}

void GameMain::OnDestroy() {
  RemoveAllEvent();
  // The systems go while every object of the scene still exists: their OnDestroy removes their
  // listeners (and button click listeners), so the old channel table, which the next scene's
  // first physics step may still raise before the next reset, calls nothing that is gone.
  masterSystem.reset();
}
