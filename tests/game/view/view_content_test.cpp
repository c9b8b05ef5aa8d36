// The view behaviours as the content names them, loaded from a scene file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/content_store.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/storage/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/definitions/level_progress.h"
#include "game/view/camera_depth_texture_mode.h"
#include "game/view/level_label.h"
#include "tests/game/view/view_fixture.h"

namespace {

// The fixture saves this scene to a temporary content folder, and its tests set up any progress or
// preferences before calling LoadView, because the labels take their text in the first frame. The
// two labels cover different wiring: Level uses the Text on its own object and keeps the authored
// word in front of the number, while Badge reaches a child's Text by reference and brings its own
// prefix and offset. The last test uses no scene file and builds its objects in code.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "components": [
     {"type": "Camera"},
     {"type": "CameraDepthTextureMode", "depthTextureMode": 5}]},
  {"name": "Screens", "components": [{"type": "Canvas"}], "children": [
     {"name": "SafeArea", "components": [
        {"type": "RectTransform", "anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9]},
        {"type": "SafeAreaFixer"}]},
     {"name": "Level", "components": [
        {"type": "RectTransform"},
        {"type": "Text", "text": "LEVEL"},
        {"type": "LevelLabel"}]},
     {"name": "Badge", "components": [
        {"type": "RectTransform"},
        {"type": "LevelLabel", "text": {"ref": "Screens/Badge/Caption", "component": "Text"},
         "prefix": "Stage ", "offset": 1}],
      "children": [
        {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";

LevelProgress Next(int32_t level) {
  LevelProgress progress;
  progress.nextLevel = level;
  return progress;
}

class ViewContentTest : public view_test::ViewTest {
 protected:
  ViewContentTest()
      : root_(std::filesystem::temp_directory_path() /
              ("looptrap_view_content_" + std::to_string(getpid()))) {
    // The process id in the name keeps test processes running side by side apart; clearing the
    // folder first removes what an earlier process with the same id may have left.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    std::ofstream(root_ / "scenes/View.json") << kScene;
    store_ = std::make_unique<engine::ContentStore>(root_ / "");
    runtime.SetContentSource(store_.get());
    // The runtime takes ownership of the service; the plain pointer lets a test write preferences
    // before the scene loads.
    preferences = &runtime.AddService(std::make_unique<engine::Preferences>(root_ / "data"));
  }
  ~ViewContentTest() override {
    // The runtime outlives store_, a member of this derived fixture, so it must not keep pointing
    // at it.
    runtime.SetContentSource(nullptr);
    std::filesystem::remove_all(root_);
  }

  // Loads the scene and runs its first frame (the labels write themselves at Start).
  void LoadView() {
    runtime.LoadScene("View");
    runtime.RunFrame(1.0f / 60);
  }
  // The path must name an object that carries a Text itself, as neither lookup is checked for
  // null.
  std::string TextOf(const char* path) {
    return scene().Find(path)->GetComponent<engine::Text>()->text;
  }

  std::filesystem::path root_;
  std::unique_ptr<engine::ContentStore> store_;
  engine::Preferences* preferences = nullptr;
};

TEST_F(ViewContentTest, TheCameraTakesTheAuthoredDepthFlags) {
  LoadView();
  auto* camera = scene().Find("Main Camera")->GetComponent<engine::Camera>();
  // The authored 5 has to equal exactly these two flags combined.
  EXPECT_EQ(camera->depthTextureMode,
            engine::DepthTextureDepth | engine::DepthTextureMotionVectors);
}

TEST_F(ViewContentTest, LabelsShowTheLevelOfThePublishedProgress) {
  LevelProgressRecord::Of(runtime).Publish(Next(7));
  LoadView();
  EXPECT_EQ(TextOf("Screens/Level"), "LEVEL 7");
  // Badge adds its offset of 1 to the published 7, giving 8.
  EXPECT_EQ(TextOf("Screens/Badge/Caption"), "Stage 8");
  // Off iOS the safe-area panel keeps its anchors.
  auto* rt = scene().Find("Screens/SafeArea")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0.1f, 0.1f}));
}

TEST_F(ViewContentTest, LabelsShowTheHighestLevelPlusTheOffsetWithoutOverflow) {
  // This is the largest int32_t, so adding Badge's offset gives 2147483648, which is right only if
  // the sum is made in a wider type.
  LevelProgressRecord::Of(runtime).Publish(Next(2147483647));
  LoadView();
  EXPECT_EQ(TextOf("Screens/Level"), "LEVEL 2147483647");
  EXPECT_EQ(TextOf("Screens/Badge/Caption"), "Stage 2147483648");
}

TEST_F(ViewContentTest, WithoutAPublishedProgressTheAuthoredTextStays) {
  // Not even a save record stands in for it: the views never read the save text.
  preferences->SetString("SaveKey", R"({"level":7})");
  LoadView();
  EXPECT_EQ(TextOf("Screens/Level"), "LEVEL");
  // Caption is authored without text, so an empty string shows that the label wrote nothing, not
  // even its prefix.
  EXPECT_EQ(TextOf("Screens/Badge/Caption"), "");
}

using ViewBehaviourTest = view_test::ViewTest;

TEST_F(ViewBehaviourTest, WithoutTheirTargetTheyAreReportedByObjectAndField) {
  view_test::ErrorLog errors;
  engine::GameObject* camera = scene().CreateObject("NoCamera");
  camera->AddComponent<CameraDepthTextureMode>();
  engine::GameObject* label = scene().CreateObject("NoText");
  label->AddComponent<LevelLabel>();
  runtime.RunFrame(1.0f / 60);
  // A different count stops the test here, since the checks below index the list; they expect the
  // errors in the order the objects were created.
  ASSERT_EQ(errors.lines.size(), 2u);
  EXPECT_NE(errors.lines[0].find("CameraDepthTextureMode on \"NoCamera\": depthTextureMode: "
                                 "expected a Camera on the same object"),
            std::string::npos)
      << errors.lines[0];
  EXPECT_NE(errors.lines[1].find("LevelLabel on \"NoText\": text: expected a Text"),
            std::string::npos)
      << errors.lines[1];
}

}  // namespace
