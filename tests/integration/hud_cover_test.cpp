// The play screen's top bar never covers an enemy: every stored bot run of every shipped level
// (tests/golden) is replayed, and after every frame of play the body of every standing enemy is
// projected, at each of the five screen shapes, with the picture the camera draws then; no point
// of it may fall under any drawn element of the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/display.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/ecs/entity.h"
#include "game/components/enemy_component.h"
#include "game/view/play_view_band.h"
#include "game/view/safe_area_fixer.h"
#include "level_harness.h"

namespace integration {
namespace {

using engine::Rect2D;

struct Shape {
  const char* name;
  int width, height;
  float insetTop, insetBottom;  // pixels a notch or rounded corners take
};

// The shapes players hold: tall and very tall phones (with their notches), a tablet, a
// landscape window. The runs themselves play on the headless screen, as they were recorded.
const Shape kShapes[] = {
    {"9:16", 1080, 1920, 0, 0}, {"9:19.5", 1125, 2436, 132, 102}, {"9:21", 1080, 2520, 110, 80},
    {"3:4", 1536, 2048, 0, 40}, {"16:9", 1920, 1080, 0, 0},
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "# frames N" header of a recording.
int RecordedFrames(const std::string& script) {
  const size_t at = script.find("# frames ");
  return at == std::string::npos ? 0 : std::stoi(script.substr(at + 9));
}

bool Contains(const Rect2D& r, engine::Vec3 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void CollectDrawn(engine::GameObject& object, std::vector<engine::GameObject*>& out) {
  if (object.GetComponent<engine::Graphic>() != nullptr) {
    out.push_back(&object);
  }
  for (int i = 0; i < object.transform().childCount(); ++i) {
    CollectDrawn(*object.transform().GetChild(i)->gameObject(), out);
  }
}

class HudCover : public ::testing::TestWithParam<int> {
 protected:
  // Lays the screens out on `shape` (its safe area fitted as a phone with a notch fits it) and
  // lets the band give the camera its picture for that shape.
  void Lay(const Shape& shape) {
    engine::Screen::SetSize(shape.width, shape.height);
    engine::Display::SetSystemSize(shape.width, shape.height);
    engine::Screen::SetSafeArea({0, shape.insetBottom, static_cast<float>(shape.width),
                                 shape.height - shape.insetTop - shape.insetBottom});
    Refit();
  }
  void Restore() {
    engine::Screen::Reset();
    engine::Display::Reset();
    Refit();
  }
  void Refit() {
    safeArea_->ReferenceSafeAreaRect();
    safeArea_->FixToSafeArea();
    band_->Update(0);
  }

  CommonVestraHC::UI::SafeAreaFixer* safeArea_ = nullptr;
  PlayViewBand* band_ = nullptr;
};

TEST_P(HudCover, NoStandingEnemyIsDrawnUnderTheTopBarInAnyFrameOfTheStoredRunAtAnyShape) {
  const int level = GetParam();
  const auto recording = std::filesystem::path(LOOPTRAP_SOURCE_CONTENT).parent_path() /
                         "tests/golden" / ("level" + std::to_string(level) + ".input");
  if (!std::filesystem::exists(recording)) {
    GTEST_SKIP() << "no stored run of level " << level;
  }
  const std::string script = ReadText(recording);
  const int frames = RecordedFrames(script);
  ASSERT_GT(frames, 0) << recording;

  LevelHarness::Setup setup;
  setup.prefsJson = R"({"SaveKey":"{\"level\":)" + std::to_string(level) + R"(}"})";
  setup.keepEvents = false;
  LevelHarness game(setup);
  game.PlayScript(script, recording.string());
  ASSERT_TRUE(game.StepUntil([&] { return game.ready(); }, 60));
  engine::Scene& scene = game.runtime().activeScene();
  engine::GameObject* root = scene.Find("Screens");
  engine::GameObject* play = scene.Find("Screens/PlayCanvas");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(play, nullptr);
  band_ = root->GetComponent<PlayViewBand>();
  safeArea_ =
      scene.Find("Screens/PlayCanvas/SafeArea")->GetComponent<CommonVestraHC::UI::SafeAreaFixer>();
  ASSERT_NE(band_, nullptr);
  ASSERT_NE(safeArea_, nullptr);
  std::vector<engine::GameObject*> drawn;
  CollectDrawn(*scene.Find("Screens/PlayCanvas/SafeArea"), drawn);
  ASSERT_FALSE(drawn.empty());

  int playFrames = 0, covered = 0, seen = 0;
  std::string first;
  std::vector<std::pair<std::string, Rect2D>> bar;
  while (game.frame() < frames) {
    game.Step();
    if (!play->activeInHierarchy()) {
      continue;
    }
    ++playFrames;
    for (const Shape& shape : kShapes) {
      Lay(shape);
      const engine::Camera* camera = engine::Camera::main();
      ASSERT_NE(camera, nullptr);
      const Rect2D picture = camera->PixelViewport();
      bar.clear();
      for (engine::GameObject* element : drawn) {
        if (element->activeInHierarchy()) {
          bar.emplace_back(element->name, engine::ScreenRectOf(*element));
        }
      }
      for (RuvoUtility::Entity* enemy : game.enemies()) {
        auto* data = enemy->GetComponent<EnemyComponent>();
        if (data == nullptr || data->isDrop) {
          continue;
        }
        const engine::Vec3 feet = enemy->transform->position();
        for (float height : {0.0f, 0.9f, 1.8f}) {
          const engine::Vec3 at = camera->WorldToScreenPoint(feet + engine::Vec3{0, height, 0});
          if (at.z <= 0 || !Contains(picture, at)) {
            continue;  // behind the camera or outside the picture: not drawn at all
          }
          ++seen;
          for (const auto& [name, rect] : bar) {
            if (Contains(rect, at)) {
              ++covered;
              if (first.empty()) {
                first = "frame " + std::to_string(game.frame()) + " at " + shape.name + ": " +
                        name + " covers an enemy at (" + std::to_string(feet.x) + ", " +
                        std::to_string(feet.z) + ")";
              }
            }
          }
        }
      }
    }
    Restore();
  }
  std::printf("level %d: %d frames of play, %d enemy points seen at 5 shapes, %d under the bar\n",
              level, playFrames, seen, covered);
  EXPECT_GT(playFrames, 0);
  EXPECT_GT(seen, 0);
  EXPECT_EQ(covered, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(StoredRuns, HudCover, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace integration
