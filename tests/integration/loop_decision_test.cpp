// Whole levels played by the bot, as `looptrap --headless --autoplay --levels-played N` plays
// them, with every loop test the game makes checked against the float rule filtered by exact
// geometry (tests/game/geometry/exact_reference.h): no loop the reference closes may be lost,
// no loop it does not close may be raised, and every polygon must match it bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/run_extras.h"
#include "engine/core/vec.h"
#include "engine/input/input_source.h"
#include "engine/render/line_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/line_component.h"
#include "game/main/game_main.h"
#include "tests/game/geometry/exact_reference.h"
#include "tests/support/temp_dir.h"

namespace integration {
namespace {

using engine::Vec3;

constexpr int kLevelsPerRun = 20;

// The loops the game raises on the current level's channel table.
class RaisedLoops {
 public:
  // Called every frame: a table that already has this listener hands back an empty handle, a
  // new one (even at a freed table's address) a live one.
  void Follow(RuvoUtility::GameEvent& table) {
    engine::Subscription fresh = table.onGenerateHole.Subscribe(this, &RaisedLoops::OnGenerateHole);
    if (fresh.active()) {
      subscription_ = std::move(fresh);
    }
  }
  void OnGenerateHole(const std::vector<Vec3>& loop) { loops.push_back(loop); }

  std::vector<std::vector<Vec3>> loops;

 private:
  engine::Subscription subscription_;
};

// The trail as the loop test saw it: the character hands the trail to its line right before
// each loop test, and nothing else changes the line, while a drop may reset the trail itself
// later in the same frame.
const engine::LineRenderer* TrailLine(engine::Runtime& runtime) {
  for (auto& object : runtime.activeScene().objects()) {
    auto* main = object->GetComponent<GameMain>();
    if (main == nullptr || !main->isReadyForTests()) {
      continue;
    }
    RuvoUtility::Entity* player = main->playerCharaEc->ToEntity();
    if (player == nullptr) {
      return nullptr;
    }
    auto* line = player->GetComponent<LineComponent>();
    return line != nullptr ? line->lineRenderer : nullptr;
  }
  return nullptr;
}

struct Tally {
  int tests = 0;       // loop tests the game made
  int loops = 0;       // loops the reference closes
  int lost = 0;        // of those, not raised by the game
  int wrong = 0;       // raised with another polygon
  int falseLoops = 0;  // raised where the reference closes none
  int floatErrs = 0;   // tests where the float tests alone pass a pair that does not cross
  std::vector<std::string> firstFaults;

  void Fault(const std::string& what) {
    if (firstFaults.size() < 5) {
      firstFaults.push_back(what);
    }
  }
};

// One headless autoplay run of kLevelsPerRun levels from `level` with `seed`.
Tally PlayAndCheck(int32_t seed, int32_t level) {
  test_support::TempDir data;
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.levelsPlayed = kLevelsPerRun;
  options.seed = seed;
  options.level = level;
  options.contentDir = LOOPTRAP_SOURCE_CONTENT;
  options.dataDir = data.path().string();
  options.eventsFile = (data.path() / "events.jsonl").string();

  engine::Screen::Reset();
  app::RunExtras extras(options);
  app::GameSession session(
      options, std::make_unique<engine::NullBackend>(engine::NullBackend::Scene::Skipped),
      extras.Pointer(nullptr));
  extras.Start();
  session.LoadFirstScene();

  Tally tally;
  RaisedLoops raised;
  const engine::LineRenderer* line = nullptr;
  std::vector<Vec3> seen;
  for (int64_t frame = 1;; ++frame) {
    if (RuvoUtility::GameEvent* table = RuvoUtility::Singleton::CurrentGameEvent()) {
      raised.Follow(*table);
    }
    raised.loops.clear();
    session.RunFrame(app::kFixedFrameSeconds);
    const engine::LineRenderer* now = TrailLine(session.runtime());
    const bool tested = now != nullptr && now == line && now->positions != seen;
    if (now != line) {
      line = now;  // a new level: its trail starts afresh
    }
    if (now != nullptr) {
      seen = now->positions;
    }
    if (!tested) {
      EXPECT_TRUE(raised.loops.empty()) << "frame " << frame << ": a loop without a new point";
    } else {
      ++tally.tests;
      const exact_reference::Decision expected = exact_reference::Decide(seen);
      tally.floatErrs += expected.floatOnly > 0 ? 1 : 0;
      const std::string where = "seed " + std::to_string(seed) + " frame " + std::to_string(frame);
      if (expected.loop) {
        ++tally.loops;
        if (raised.loops.empty()) {
          ++tally.lost;
          tally.Fault(where + ": a loop lost");
        } else if (!exact_reference::BitEqual(raised.loops.front(), *expected.loop)) {
          ++tally.wrong;
          tally.Fault(where + ": another polygon");
        }
      } else if (!raised.loops.empty()) {
        ++tally.falseLoops;
        tally.Fault(where + ": a false loop");
      }
    }
    if (extras.AfterFrame(frame)) {
      break;
    }
  }
  return tally;
}

class BotLevels : public testing::TestWithParam<int32_t> {};

TEST_P(BotLevels, EveryLoopDecisionIsTheFloatRuleFilteredByExactGeometry) {
  const int32_t seed = GetParam();
  const Tally tally = PlayAndCheck(seed, 1 + (seed * 7) % 30);
  std::printf(
      "seed %d: %d loop tests, %d loops, %d lost, %d other polygons, %d false; the float "
      "tests alone pass a pair that does not cross in %d tests\n",
      seed, tally.tests, tally.loops, tally.lost, tally.wrong, tally.falseLoops, tally.floatErrs);
  for (const std::string& fault : tally.firstFaults) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(tally.lost, 0);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_EQ(tally.falseLoops, 0);
  // The runs must close loops for the comparison to mean anything.
  EXPECT_GT(tally.loops, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotLevels, testing::Range(1, 9),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace integration
