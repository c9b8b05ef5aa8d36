// --watch over a headless session: a saved level file reloads the level from the new file; a
// broken save keeps the old level playing and shows the loader's message until it is fixed.

#include "app/content_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/content/content_store.h"
#include "engine/input/input_source.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Must be the level the save in SetUp selects, so that an edit hits the level being played.
constexpr const char* kLevelFile = "prefabs/levels/level4.json";

class ContentWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screen state is global and would otherwise carry over from an earlier test.
    engine::Screen::Reset();
    fs::copy(LOOPTRAP_SOURCE_CONTENT, content(), fs::copy_options::recursive);
    // Written before the session is created, so the game starts at level 4 instead of level 1.
    test_support::WriteFile(dir_.path() / "data/prefs.json", R"({"SaveKey": "{\"level\":4}"})");
    options_.headless = true;
    options_.frames = 0;
    options_.contentDir = content().string();
    options_.dataDir = (dir_.path() / "data").string();
    session_ = std::make_unique<app::GameSession>(options_, std::make_unique<engine::NullBackend>(),
                                                  nullptr);
    session_->LoadFirstScene();
    watch_ = std::make_unique<app::ContentWatch>(*session_, content());
    // Lets the first scene start and place its level before a test changes the file.
    Frames(10);
  }
  void TearDown() override {
    // The watch was given a reference to the session, so it has to go first.
    watch_.reset();
    session_.reset();
  }

  fs::path content() const { return dir_.path() / "content"; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      session_->RunFrame(app::kFixedFrameSeconds);
    }
  }

  // Writes the level file as `edit` leaves it, waits out the poll interval and polls.
  void SaveLevel(const std::string& text) {
    test_support::WriteFile(content() / kLevelFile, text);
    std::this_thread::sleep_for(app::ContentWatch::kPollInterval + std::chrono::milliseconds(30));
    watch_->Poll();
    Frames(app::ContentWatch::kTrialFrames);  // the new scene's start-up places the level
    watch_->Poll();                           // the reload's trial is judged
    Frames(app::ContentWatch::kTrialFrames);  // and an undone reload places the old level again
  }

  // Starts from the shipped file each time, so the result is valid even after a broken save to the
  // copy.
  std::string LevelWithFirstSpawnAt(float x, float z) const {
    Json doc = Json::parse(test_support::ReadFile(fs::path(LOOPTRAP_SOURCE_CONTENT) / kLevelFile));
    for (Json& child : doc["root"]["children"]) {
      if (child["name"] == "Enemies") {
        child["children"][0]["position"] = {x, 0, z};
      }
    }
    return doc.dump(1);
  }

  // World position of the placed level's first spawn point in the running scene.
  engine::Vec3 FirstSpawn() const {
    for (const auto& go : session_->runtime().activeScene().objects()) {
      engine::Transform* parent = go->transform().parent();
      // Checks the parent as well, so an object called Spawn0 elsewhere in the scene is not taken
      // for the level's spawn.
      if (go->name == "Spawn0" && parent != nullptr && parent->gameObject()->name == "Enemies") {
        return go->transform().position();
      }
    }
    ADD_FAILURE() << "no level placed";
    return {};
  }

  // The error banner is up now; a good save takes it down and places the saved level.
  void ExpectTheBannerUntilAGoodSave() {
    ASSERT_NE(Banner(), nullptr);
    EXPECT_TRUE(Banner()->activeSelf());

    SaveLevel(LevelWithFirstSpawnAt(2, 6));
    EXPECT_EQ(watch_->error(), "");
    EXPECT_FALSE(Banner()->activeSelf());
    EXPECT_FLOAT_EQ(FirstSpawn().x, 2);
  }

  // Looks in the persistent scene, which is separate from the active scene that holds the level.
  // Null means no error has been shown yet; after a fix the object is still there but inactive.
  const engine::GameObject* Banner() const {
    for (const auto& go : session_->runtime().persistentScene().objects()) {
      if (go->name == "WatchError") {
        return go.get();
      }
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts the session
  // and the watch that use it.
  test_support::TempDir dir_;
  app::Options options_;
  std::unique_ptr<app::GameSession> session_;
  std::unique_ptr<app::ContentWatch> watch_;
};

TEST_F(ContentWatchTest, ASavedLevelIsPlacedAgainFromTheNewFile) {
  SaveLevel(LevelWithFirstSpawnAt(-3, 5));
  EXPECT_EQ(watch_->error(), "");
  EXPECT_FLOAT_EQ(FirstSpawn().x, -3);
  EXPECT_FLOAT_EQ(FirstSpawn().z, 5);
  EXPECT_EQ(Banner(), nullptr) << "no banner before any broken edit";
}

TEST_F(ContentWatchTest, ABrokenEditKeepsTheOldLevelAndShowsTheErrorUntilFixed) {
  SaveLevel(LevelWithFirstSpawnAt(-3, 5));
  const engine::Scene* playing = &session_->runtime().activeScene();

  SaveLevel(R"({"root": {"name": "Level4", "components": 7}})");
  EXPECT_NE(watch_->error().find(std::string(kLevelFile) + ": root.components"), std::string::npos)
      << watch_->error();
  EXPECT_EQ(&session_->runtime().activeScene(), playing) << "the old level was replaced";
  EXPECT_FLOAT_EQ(FirstSpawn().x, -3);
  ExpectTheBannerUntilAGoodSave();
}

// What the loader takes but a module refuses as the level is placed: the reload is undone.
TEST_F(ContentWatchTest, AnEditThatFailsAsTheLevelIsPlacedKeepsTheOldLevelAndShowsTheBanner) {
  SaveLevel(LevelWithFirstSpawnAt(-3, 5));
  Json doc = Json::parse(LevelWithFirstSpawnAt(4, 1));
  doc["root"]["children"][0]["children"][0]["components"][0]["mesh"] = "nosuch";
  SaveLevel(doc.dump(1));
  EXPECT_NE(watch_->error().find(std::string(kLevelFile) +
                                 ": root.children[0].children[0].components[0].mesh"),
            std::string::npos)
      << watch_->error();
  EXPECT_FALSE(watch_->onTrial());
  EXPECT_FLOAT_EQ(FirstSpawn().x, -3) << "the old level is placed again";
  ExpectTheBannerUntilAGoodSave();
}

// Each reload's store is let go once its trial is over: the session keeps only the ones that
// objects outliving scene loads were copied from.
TEST_F(ContentWatchTest, ReloadsLetThePreviousContentGo) {
  std::weak_ptr<engine::ContentStore> first;
  for (int i = 0; i < 3; ++i) {
    SaveLevel(LevelWithFirstSpawnAt(static_cast<float>(i), 5));
    if (i == 0) {
      first = session_->content();
    }
  }
  EXPECT_TRUE(first.expired()) << "a replaced store is still held";
  EXPECT_FLOAT_EQ(FirstSpawn().x, 2);
}

TEST(WrapLines, BreaksAtSpacesAndInsideLongWords) {
  // "one two" is exactly 7 characters and still fits; the space at the break is dropped.
  EXPECT_EQ(app::WrapLines("one two three", 7), "one two\nthree");
  // A word longer than the width is cut into pieces of 4, 4 and 2.
  EXPECT_EQ(app::WrapLines("abcdefghij", 4), "abcd\nefgh\nij");
  // Existing newlines stay and start a new count: "bb cc" has 5 characters, one too many for 4, so
  // it breaks at the space.
  EXPECT_EQ(app::WrapLines("a\nbb cc", 4), "a\nbb\ncc");
}

}  // namespace
