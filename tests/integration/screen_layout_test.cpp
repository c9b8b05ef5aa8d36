// The shipped screens laid out on the shapes players hold: tall and very tall phones, a tablet and
// a landscape window. Each screen's blocks keep apart, everything drawn stays inside the safe
// area, text keeps its size when the screen turns, the start screen's badge leaves every enemy
// of every shipped level in sight and its hint leaves the character in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ecs/entity.h"
#include "game/main/game_main.h"
#include "game/view/safe_area_fixer.h"
#include "level_harness.h"

namespace integration {
namespace {

using engine::Rect2D;

struct Shape {
  const char* name;
  int width, height;
  // Pixels a notch or rounded corners take from each edge.
  float insetTop, insetBottom;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

const Shape kShapes[] = {
    {"Phone9x16", 1080, 1920, 0, 0},     {"Phone9x19_5", 1125, 2436, 132, 102},
    {"Phone9x21", 1080, 2520, 110, 80},  {"Tablet3x4", 1536, 2048, 0, 40},
    {"Landscape16x9", 1920, 1080, 0, 0},
};

// The parts of a screen that must not cover one another (paths below the screens' root).
struct Screen {
  const char* name;
  std::vector<const char*> blocks;
};

const Screen kScreens[] = {
    {"StartCanvas", {"SafeArea/LevelBadge", "SafeArea/Hint"}},
    {"PlayCanvas", {"SafeArea/Progress"}},
    {"ClearCanvas", {"SafeArea/Panel/Card", "SafeArea/Panel/NextButton"}},
    {"FailureCanvas", {"SafeArea/Panel/Card", "SafeArea/Panel/ContinueButton"}},
};

bool Overlap(const Rect2D& a, const Rect2D& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect2D& inner, const Rect2D& outer) {
  constexpr float kSlack = 0.01f;  // pixels of rounding
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const Rect2D& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         " x " + std::to_string(r.height) + ")";
}

bool Contains(const Rect2D& r, engine::Vec3 point) {
  return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
}

// The game started on a screen of one shape, with the safe area of a phone of that shape, the
// safe-area elements fitted as a phone with a notch fits them.
class ShapedGame {
 public:
  explicit ShapedGame(const Shape& shape, int level = 1) : game_(Setup(level)) {
    engine::Screen::SetSize(shape.width, shape.height);
    engine::Display::SetSystemSize(shape.width, shape.height);
    safeArea_ = {0, shape.insetBottom, static_cast<float>(shape.width),
                 shape.height - shape.insetTop - shape.insetBottom};
    engine::Screen::SetSafeArea(safeArea_);
    EXPECT_TRUE(game_.StepUntil([&] { return game_.ready(); }, 60));
    game_.Step(2);  // the camera settles behind the character
    for (const char* canvas :
         {"StartCanvas", "PlayCanvas", "ClearCanvas", "FailureCanvas", "PauseCanvas"}) {
      auto* fixer = Find(canvas, "SafeArea")->GetComponent<CommonVestraHC::UI::SafeAreaFixer>();
      fixer->ReferenceSafeAreaRect();
      fixer->FixToSafeArea();
    }
  }
  ~ShapedGame() {
    engine::Screen::Reset();
    engine::Display::Reset();
  }

  engine::GameObject* Find(const std::string& canvas, const std::string& path) {
    engine::GameObject* found =
        game_.runtime().activeScene().Find("Screens/" + canvas + (path.empty() ? "" : "/" + path));
    EXPECT_NE(found, nullptr) << canvas << "/" << path;
    return found;
  }
  // Shows one screen as the game would, the others hidden.
  void Show(const std::string& canvas) {
    for (const char* name : {"StartCanvas", "PlayCanvas", "ClearCanvas", "FailureCanvas"}) {
      Find(name, "")->SetActive(canvas == name);
    }
  }
  const Rect2D& safeArea() const { return safeArea_; }
  LevelHarness& game() { return game_; }

 private:
  static LevelHarness::Setup Setup(int level) {
    LevelHarness::Setup setup;
    setup.prefsJson = R"({"SaveKey":"{\"level\":)" + std::to_string(level) + R"(}"})";
    return setup;
  }

  LevelHarness game_;
  Rect2D safeArea_;
};

// Every drawn element below `object`, with its path.
void CollectDrawn(engine::GameObject& object, const std::string& path,
                  std::vector<std::pair<std::string, engine::GameObject*>>& out) {
  if (object.GetComponent<engine::Graphic>() != nullptr) {
    out.emplace_back(path, &object);
  }
  for (int i = 0; i < object.transform().childCount(); ++i) {
    engine::GameObject& child = *object.transform().GetChild(i)->gameObject();
    CollectDrawn(child, path + "/" + child.name, out);
  }
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, BlocksKeepApartAndEverythingStaysInTheSafeArea) {
  ShapedGame shaped(GetParam());
  for (const Screen& screen : kScreens) {
    shaped.Show(screen.name);
    // A result card slides in from off its place; its layout is where it comes to rest.
    shaped.game().Step(90);
    std::vector<Rect2D> blocks;
    for (const char* path : screen.blocks) {
      blocks.push_back(engine::ScreenRectOf(*shaped.Find(screen.name, path)));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
      for (size_t j = i + 1; j < blocks.size(); ++j) {
        EXPECT_FALSE(Overlap(blocks[i], blocks[j]))
            << screen.name << ": " << screen.blocks[i] << " " << Describe(blocks[i]) << " overlaps "
            << screen.blocks[j] << " " << Describe(blocks[j]);
      }
    }
    std::vector<std::pair<std::string, engine::GameObject*>> drawn;
    CollectDrawn(*shaped.Find(screen.name, "SafeArea"), "SafeArea", drawn);
    ASSERT_FALSE(drawn.empty()) << screen.name;
    for (const auto& [path, object] : drawn) {
      Rect2D rect = engine::ScreenRectOf(*object);
      EXPECT_TRUE(Inside(rect, shaped.safeArea()))
          << screen.name << "/" << path << " " << Describe(rect) << " leaves the safe area "
          << Describe(shaped.safeArea());
    }
  }
}

TEST_P(ScreenShapes, TheBadgeLeavesEveryEnemyOfEveryShippedLevelInSight) {
  int levels = 1;
  for (int level = 1; level <= levels; ++level) {
    ShapedGame shaped(GetParam(), level);
    // Every template the scene lists carries its number, from 1 up.
    levels = static_cast<int>(shaped.game().gameMain().levels.size());
    Rect2D badge = engine::ScreenRectOf(*shaped.Find("StartCanvas", "SafeArea/LevelBadge"));
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto enemies = shaped.game().spawnedEnemies();
    ASSERT_FALSE(enemies.empty()) << "level " << level;
    for (RuvoUtility::Entity* enemy : enemies) {
      engine::Vec3 feet = enemy->transform->position();
      // The body from the feet to the head, as the player sees it.
      for (float height : {0.0f, 0.9f, 1.8f}) {
        engine::Vec3 onScreen = camera->WorldToScreenPoint(feet + engine::Vec3{0, height, 0});
        EXPECT_FALSE(Contains(badge, onScreen))
            << "level " << level << ": an enemy at (" << feet.x << ", " << feet.z
            << ") is under the badge " << Describe(badge);
      }
    }
  }
}

TEST_P(ScreenShapes, TheStartHintLeavesTheCharacterInSightOnEveryShippedLevel) {
  int levels = 1;
  for (int level = 1; level <= levels; ++level) {
    ShapedGame shaped(GetParam(), level);
    levels = static_cast<int>(shaped.game().gameMain().levels.size());
    Rect2D hint = engine::ScreenRectOf(*shaped.Find("StartCanvas", "SafeArea/Hint"));
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Vec3 feet = shaped.game().playerPosition();
    for (float height : {0.0f, 0.9f, 1.8f}) {
      engine::Vec3 onScreen = camera->WorldToScreenPoint(feet + engine::Vec3{0, height, 0});
      EXPECT_FALSE(Contains(hint, onScreen))
          << "level " << level << ": the character's body at height " << height << " is drawn at ("
          << onScreen.x << ", " << onScreen.y << "), under the start hint " << Describe(hint);
    }
  }
}

TEST_P(ScreenShapes, ThePauseCardKeepsClearOfTheTopBar) {
  ShapedGame shaped(GetParam());
  shaped.Show("PlayCanvas");
  shaped.Find("PauseCanvas", "")->SetActive(true);
  shaped.game().Step(2);
  Rect2D card = engine::ScreenRectOf(*shaped.Find("PauseCanvas", "SafeArea/PausePanel"));
  for (const char* piece : {"SafeArea/Progress", "SafeArea/SpecialGauge", "SafeArea/PauseButton"}) {
    Rect2D rect = engine::ScreenRectOf(*shaped.Find("PlayCanvas", piece));
    EXPECT_FALSE(Overlap(card, rect))
        << "the pause card " << Describe(card) << " meets " << piece << " " << Describe(rect);
  }
  EXPECT_TRUE(Inside(card, shaped.safeArea()))
      << "the pause card " << Describe(card) << " leaves the safe area "
      << Describe(shaped.safeArea());
}

TEST(ScreenTurns, TextKeepsItsSizeWhenTheScreenTurns) {
  auto labelPixels = [](const Shape& shape) {
    ShapedGame shaped(shape);
    engine::GameObject* label = shaped.Find("StartCanvas", "SafeArea/Hint/Text");
    float scale = 0;
    engine::ScreenRectOf(*label, &scale);
    return label->GetComponent<engine::Text>()->PixelHeight(scale);
  };
  int upright = labelPixels({"Upright", 1080, 1920, 0, 0});
  EXPECT_GT(upright, 0);
  EXPECT_EQ(labelPixels({"OnItsSide", 1920, 1080, 0, 0}), upright);
  EXPECT_EQ(labelPixels({"Tablet", 1080, 1440, 0, 0}), upright);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace integration
