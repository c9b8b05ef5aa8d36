/*
 * Drives UISystem without loading a game scene: the fixture builds the canvases by hand, a fresh
 * event table supplies the channels, and OnUpdate is called with chosen frame times. The tests
 * follow two results, which canvas is active after each event and how the progress gauge moves
 * toward the share of dropped enemies. The table must exist before MakeSystem, because the system
 * subscribes to its channels when it is created. Teardown matters as well: OnDestroy has to take
 * those listeners off again, along with the ones on the buttons.
 */
#include "game/systems/ui_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/canvases.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/obstacle_component.h"
#include "game/game_types.h"

namespace {

using RuvoUtility::Entity;
using RuvoUtility::Singleton;

constexpr float kFrame = 1.0f / 60.0f;

// The records of one enemy or obstacle and the entity over them.
struct TestEntity {
  CharacterComponent character;
  EnemyComponent enemy;
  ObstacleComponent obstacle;
  Entity entity;
};

// Stands in for the level rules, which subscribe to onDropObj after the UI and raise the clear
// from inside the drop of the last enemy.
struct ClearOnLastDrop {
  // Counts down on every drop, whatever the entity. The clear is raised only on reaching exactly
  // zero, so later drops do not raise it again.
  int enemiesLeft;
  void OnDropObj(Entity* /*entity*/) {
    if (--enemiesLeft == 0) {
      Singleton::instance->gameEvent->onGameCleared.Invoke(true);
    }
  }
};

struct NextLevelCounter {
  int calls = 0;
  void OnGameNextLevel() { ++calls; }
};

class UISystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGameTypes(); }

  UISystemTest() {
    // Sets up the event table that events() reads, so it has to run before a system or a listener
    // is made.
    Singleton::Init();
    engine::Scene& scene = runtime.activeScene();
    // Every screen authored visible: the system decides what shows.
    start = scene.CreateObject("StartCanvas")->AddComponent<StartCanvas>();
    play = scene.CreateObject("PlayCanvas")->AddComponent<PlayCanvas>();
    play->progressGauge =
        scene.CreateObject("Gauge", play->transform())->AddComponent<engine::Image>();
    // A known starting value, from which the easing tests compute the expected fill.
    play->progressGauge->fillAmount = 0;
    clear = scene.CreateObject("ClearCanvas")->AddComponent<ClearCanvas>();
    clear->nextButton =
        scene.CreateObject("NextButton", clear->transform())->AddComponent<engine::Button>();
    failure = scene.CreateObject("FailureCanvas")->AddComponent<FailureCanvas>();
    failure->continueButton =
        scene.CreateObject("ContinueButton", failure->transform())->AddComponent<engine::Button>();
    always = scene.CreateObject("AlwaysCanvas")->AddComponent<AlwaysCanvas>();
  }

  // The system is torn down here, in the destructor body, while the canvases and the runtime are
  // still alive. It is null if a test never made one or has already reset it.
  ~UISystemTest() override {
    if (ui != nullptr) {
      ui->OnDestroy();
    }
  }

  RuvoUtility::GameEvent& events() { return *Singleton::instance->gameEvent; }

  // The always canvas is not passed in, so the system has no direct hold on it.
  void MakeSystem() { ui = std::make_unique<UISystem>(start, play, clear, failure); }

  Entity* AddEnemy() {
    // Held through unique_ptr because the entity is given the addresses of its sibling records and
    // callers keep a pointer to it. Growing the vector then moves only the owners, not the
    // records.
    auto& e = *pool.emplace_back(std::make_unique<TestEntity>());
    e.entity.AddComponent(&e.character);
    e.entity.AddComponent(&e.enemy);
    events().onAddEntity.Invoke(&e.entity);
    return &e.entity;
  }

  // Has no EnemyComponent, so dropping this entity must not count toward the gauge.
  Entity* AddObstacle() {
    auto& e = *pool.emplace_back(std::make_unique<TestEntity>());
    e.entity.AddComponent(&e.obstacle);
    events().onAddEntity.Invoke(&e.entity);
    return &e.entity;
  }

  // Which of the five canvases are active, in the order start, play, clear, failure, always.
  std::vector<bool> Visible() const {
    return {start->gameObject()->activeSelf(), play->gameObject()->activeSelf(),
            clear->gameObject()->activeSelf(), failure->gameObject()->activeSelf(),
            always->gameObject()->activeSelf()};
  }

  float Fill() const { return play->progressGauge->fillAmount; }

  engine::Runtime runtime;
  StartCanvas* start;
  PlayCanvas* play;
  ClearCanvas* clear;
  FailureCanvas* failure;
  AlwaysCanvas* always;
  std::vector<std::unique_ptr<TestEntity>> pool;
  std::unique_ptr<UISystem> ui;
};

using Screens = std::vector<bool>;

TEST_F(UISystemTest, ShowsOneScreenPerStateAndNeverSwitchesTheAlwaysCanvas) {
  MakeSystem();
  EXPECT_EQ(Visible(), (Screens{true, false, false, false, true}));
  events().onGamePlayed.Invoke();
  EXPECT_EQ(Visible(), (Screens{false, true, false, false, true}));
  events().onGameCleared.Invoke(false);
  EXPECT_EQ(Visible(), (Screens{false, false, false, true, true}));
  EXPECT_FALSE(ui->isReady);

  ui->SwitchCanvas(UIState::CLEAR);
  EXPECT_EQ(Visible(), (Screens{false, false, true, false, true}));
  // Hidden by hand so that the next switch can show the other half of the rule: the system does
  // not turn this canvas back on either.
  always->gameObject()->SetActive(false);
  ui->SwitchCanvas(UIState::START);
  EXPECT_EQ(Visible(), (Screens{true, false, false, false, false}));
}

// The first result settles the screen. The failure raised afterwards finds the clear screen
// showing and must leave it there.
TEST_F(UISystemTest, AFailureAfterAClearDoesNotReplaceTheClearScreen) {
  MakeSystem();
  events().onGamePlayed.Invoke();
  events().onGameCleared.Invoke(true);
  events().onGameCleared.Invoke(false);
  EXPECT_EQ(Visible(), (Screens{false, false, true, false, true}));
}

// Four enemies with one dropped give a target of 1/4, or 0.25. The obstacle is dropped as well, so
// counting it by mistake would give 0.5 instead.
TEST_F(UISystemTest, TheGaugeEasesTowardTheShareOfDroppedEnemies) {
  MakeSystem();
  std::vector<Entity*> enemies;
  for (int i = 0; i < 4; ++i) {
    enemies.push_back(AddEnemy());
  }
  Entity* obstacle = AddObstacle();
  // Drops before play are counted too; obstacle drops are not. The gauge waits for play.
  events().onDropObj.Invoke(enemies[0]);
  events().onDropObj.Invoke(obstacle);
  ui->OnUpdate(kFrame);
  EXPECT_EQ(Fill(), 0.0f);

  events().onGamePlayed.Invoke();
  // A repeated start must not count the enemies again or reset the drop made before play.
  events().onGamePlayed.Invoke();  // the listener went with the first call
  EXPECT_EQ(ui->enemyCount, 4);
  EXPECT_EQ(ui->dropCount, 1);
  EXPECT_EQ(ui->GaugeTarget(), 0.25f);

  // At 60 frames a second each frame closes 1/30 of the remaining gap.
  double expected = 0;
  // The first frame adds 0.25 / 30, about 0.0083, and after 90 frames the fill is near 0.238. It
  // approaches the target without reaching it, which the check after the loop relies on.
  for (int frame = 1; frame <= 90; ++frame) {
    ui->OnUpdate(kFrame);
    expected += (0.25 - expected) / 30.0;
    // The expected value is summed in double and the gauge is a float, so a small tolerance
    // absorbs the rounding.
    ASSERT_NEAR(Fill(), expected, 1e-6) << "frame " << frame;
  }
  EXPECT_LT(Fill(), 0.25f);

  // A long frame does not overshoot: the step is at most the whole gap.
  ui->OnUpdate(2.0f);
  EXPECT_EQ(Fill(), 0.25f);
}

// The clear is raised from within the fourth drop. That drop must still be counted, but the gauge
// has to stay where it stood when the clear screen came up.
TEST_F(UISystemTest, TheDropThatClearsTheLevelArrivesAfterTheClearAndLeavesTheGauge) {
  MakeSystem();
  std::vector<Entity*> enemies;
  for (int i = 0; i < 4; ++i) {
    enemies.push_back(AddEnemy());
  }
  ClearOnLastDrop levelRules{4};
  events().onDropObj.AddListener(&levelRules, &ClearOnLastDrop::OnDropObj);
  events().onGamePlayed.Invoke();
  for (int i = 0; i < 3; ++i) {
    events().onDropObj.Invoke(enemies[static_cast<size_t>(i)]);
  }
  // With three of four dropped the target is 0.75, and 30 frames bring the fill to about 0.48. It
  // is still moving at the clear, so a gauge that kept easing would be noticed.
  for (int frame = 0; frame < 30; ++frame) {
    ui->OnUpdate(kFrame);
  }
  const float beforeClear = Fill();
  ASSERT_GT(beforeClear, 0.4f);

  events().onDropObj.Invoke(enemies[3]);
  EXPECT_EQ(Visible(), (Screens{false, false, true, false, true}));
  EXPECT_EQ(ui->dropCount, 4);
  for (int frame = 0; frame < 60; ++frame) {
    ui->OnUpdate(kFrame);
  }
  // Four counted drops would put the target at 1, yet 60 more frames leave the fill unchanged.
  EXPECT_EQ(Fill(), beforeClear);
}

TEST_F(UISystemTest, ALevelWithoutEnemiesKeepsTheGaugeFiniteAndEmpty) {
  MakeSystem();
  // Starts half full so that the gauge has to move to become empty; at 0 the test would pass
  // without any easing.
  play->progressGauge->fillAmount = 0.5f;
  events().onGamePlayed.Invoke();
  // An enemy that was not there at the start of play drops: the share would be 1 + 1/0.
  Entity* late = AddEnemy();
  events().onDropObj.Invoke(late);
  // Checked frame by frame, because the fill is eased from its own last value and a single
  // infinite or NaN result would carry on into later frames.
  for (int frame = 0; frame < 240; ++frame) {
    ui->OnUpdate(kFrame);
    ASSERT_TRUE(std::isfinite(Fill())) << "frame " << frame;
  }
  // Easing leaves a small remainder, about 0.00015 after 240 frames. One long step closes it so
  // the fill can be compared with exactly 0.
  ui->OnUpdate(1.0f);
  EXPECT_EQ(Fill(), 0.0f);
}

// Two clicks on the next button give one request, since its listener goes with the first. Two
// clicks on the continue button give two more, which makes the total of 3.
TEST_F(UISystemTest, TheNextButtonAsksForTheNextLevelOnceAndTheContinueButtonKeepsListening) {
  MakeSystem();
  NextLevelCounter gameMain;
  events().onGameNextLevel.AddListener(&gameMain, &NextLevelCounter::OnGameNextLevel);
  events().onGamePlayed.Invoke();
  events().onGameCleared.Invoke(true);

  clear->nextButton->onClick.Invoke();
  clear->nextButton->onClick.Invoke();
  EXPECT_EQ(gameMain.calls, 1);
  EXPECT_EQ(clear->nextButton->onClick.listenerCount(), 0);

  // The continue button's listener removes the next button's (already gone), not its own.
  failure->continueButton->onClick.Invoke();
  failure->continueButton->onClick.Invoke();
  EXPECT_EQ(gameMain.calls, 3);
  EXPECT_EQ(failure->continueButton->onClick.listenerCount(), 1);
}

TEST_F(UISystemTest, OnDestroyRemovesTheClickAndChannelListeners) {
  MakeSystem();
  Entity* enemy = AddEnemy();
  NextLevelCounter gameMain;
  // A listener on the outgoing channel, so that a click still forwarded after OnDestroy would show
  // up as a call.
  events().onGameNextLevel.AddListener(&gameMain, &NextLevelCounter::OnGameNextLevel);
  ui->OnDestroy();

  EXPECT_EQ(clear->nextButton->onClick.listenerCount(), 0);
  EXPECT_EQ(failure->continueButton->onClick.listenerCount(), 0);
  failure->continueButton->onClick.Invoke();
  EXPECT_EQ(gameMain.calls, 0);
  EXPECT_EQ(events().onGamePlayed.count, 0);
  EXPECT_EQ(events().onGameCleared.count, 0);
  EXPECT_EQ(events().onDropObj.count, 0);
  // Raised after the teardown: the drop count stays 0 and the start screen stays up, so the
  // destroyed system no longer reacts.
  events().onDropObj.Invoke(enemy);
  EXPECT_EQ(ui->dropCount, 0);
  EXPECT_EQ(Visible(), (Screens{true, false, false, false, true}));
  // Released here so that the fixture's destructor does not call OnDestroy a second time.
  ui.reset();
}

// With the table replaced, the channels the system subscribed to no longer exist. OnDestroy has to
// cope with that and still take its listeners off the buttons, which outlive the table.
TEST_F(UISystemTest, OnDestroyAfterTheTableWasReplacedOnlyLeavesTheButtons) {
  MakeSystem();
  Singleton::instance->Reset();  // the old table and its subscriptions are gone
  ui->OnDestroy();
  EXPECT_EQ(clear->nextButton->onClick.listenerCount(), 0);
  EXPECT_EQ(failure->continueButton->onClick.listenerCount(), 0);
  ui.reset();
}

}  // namespace
