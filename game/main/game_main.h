#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "engine/scene/transform.h"
#include "game/definitions/save_data.h"

namespace engine {
class Preferences;
class Transform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class EntityComponent;
class MasterSystem;
}  // namespace RuvoUtility
class GameSettings;
class StartCanvas;
class PlayCanvas;
class ClearCanvas;
class FailureCanvas;

// The one scene behaviour that runs the game. Each attempt at a level is a fresh load of
// "MainScene": on creation it loads and rewrites the save and reports the level start; before
// the first frame it starts a start-up routine (one step per frame) that resets the global holder,
// places the level template carrying the stored number and builds the systems; then it drives the
// scheduler every frame until the player asks for the next level, which reloads the scene.
class GameMain : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  GameMain();
  ~GameMain() override;

  // Authored references.
  engine::Transform* mainCamera = nullptr;
  GameSettings* gameSettings = nullptr;
  RuvoUtility::EntityComponent* playerCharaEc = nullptr;
  std::vector<RuvoUtility::EntityComponent*> levels;  // each template carries a LevelComponent
  StartCanvas* startCanvas = nullptr;
  PlayCanvas* playCanvas = nullptr;
  ClearCanvas* clearCanvas = nullptr;
  FailureCanvas* failureCanvas = nullptr;

  void Awake() override;  // the creation code
  void Start() override;
  void Update(float deltaTime) override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDestroy() override;

  const GameSettings* GetGameSettings() const { return gameSettings; }
  bool isReadyForTests() const { return isReady; }
  const SaveData& saveDataForTests() const { return saveData; }
  RuvoUtility::Entity* currentLevelForTests() const { return currentLevelEntity; }
  RuvoUtility::MasterSystem* masterSystemForTests() const { return masterSystem.get(); }

 private:
  engine::Routine InitializedEnumerator();
  void SetUpModule();
  void LoadLevel();
  void SetUpMasterSystem();
  // Throws engine::ContentError (after logging every problem) when the placed level breaks what
  // its rules need: spawn points off the navigation mesh, outside the walls or walled in...
  void CheckPlacedLevelContent() const;
  void SetUpEvent();
  void RemoveAllEvent();

  void OnGamePlayed(engine::Vec3 pos);
  void OnGameCleared(bool isResult);
  void OnGameNextLevel();

  void CheckLevelTemplates() const;
  int32_t HighestAuthoredLevel() const;
  // Past the authored levels: the generated level for the stored number, or null when there is
  // none to play (no supply, nothing proven).
  RuvoUtility::Entity* PlaceGeneratedLevel(int32_t lastAuthored);
  void PrepareNextLevel();
  void LoadSaveData();
  void Save();
  // The level flow is the only writer of the progress the views show.
  void PublishProgress();

  std::unique_ptr<RuvoUtility::MasterSystem> masterSystem;
  bool isReady = false;
  const std::string SAVE_KEY = kSaveKey;
  SaveData saveData;
  RuvoUtility::Entity* currentLevelEntity = nullptr;
  std::optional<uint64_t> generatedSeed_;  // of the generated level placed, when one is
  engine::Preferences* preferences = nullptr;
  engine::Subscription touchBegin_;
  engine::Subscription gameCleared_;
  engine::Subscription nextLevel_;
};
