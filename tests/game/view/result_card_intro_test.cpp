// A result card and the screen it covers, loaded from a scene file as the content names them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/content_store.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "tests/game/view/view_fixture.h"

namespace {

// The fixture writes this scene to a temporary content folder and loads it through a ContentStore,
// so the test covers the references between the objects as well as the card's timing. Clear starts
// inactive, which leaves the test to decide when the card's wait begins. The gauge is authored at
// 0.75, so a reading of 1 shows that the card filled it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Play", "components": [{"type": "Canvas"}], "children": [
     {"name": "Gauge", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fillAmount": 0.75}]}]},
  {"name": "Clear", "active": false, "components": [
     {"type": "Canvas"},
     {"type": "ResultCardIntro", "content": {"ref": "Clear/Panel"},
      "card": {"ref": "Clear/Panel/Card", "component": "RectTransform"},
      "dim": {"ref": "Clear/Dim", "component": "Image"},
      "covers": {"ref": "Play"},
      "coveredGauge": {"ref": "Play/Gauge", "component": "Image"},
      "delaySeconds": 0.5}],
   "children": [
     {"name": "Dim", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Card", "components": [{"type": "RectTransform"}]}]}]}]})";

// At this step the authored wait of 0.5 s comes to 30 frames.
constexpr float kFrame = 1.0f / 60;

class ResultCardIntroTest : public view_test::ViewTest {
 protected:
  ResultCardIntroTest()
      : root_(std::filesystem::temp_directory_path() /
              ("looptrap_result_card_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    // The temporary stream closes at the end of this statement, so the scene is on disk before the
    // store reads it.
    std::ofstream(root_ / "scenes/Cards.json") << kScene;
    store_ = std::make_unique<engine::ContentStore>(root_ / "");
    runtime.SetContentSource(store_.get());
    runtime.LoadScene("Cards");
    runtime.RunFrame(kFrame);
  }
  ~ResultCardIntroTest() override {
    // store_ is destroyed before the inherited runtime, so the runtime has to let go of it first.
    runtime.SetContentSource(nullptr);
    std::filesystem::remove_all(root_);
  }

  engine::GameObject& Find(const char* path) { return *scene().Find(path); }

  std::filesystem::path root_;
  std::unique_ptr<engine::ContentStore> store_;
};

TEST_F(ResultCardIntroTest, TheCoveredScreenShowsItsGaugeFullUntilTheCardComesIn) {
  // The UI flow switches the play screen off, then the result screen on.
  Find("Play").SetActive(false);
  Find("Clear").SetActive(true);
  // No frame has run since Clear was switched on, so the card must bring Play back within the
  // activation itself.
  EXPECT_TRUE(Find("Play").activeSelf());
  EXPECT_EQ(Find("Play/Gauge").GetComponent<engine::Image>()->fillAmount, 1.0f);

  int framesUp = 0;
  // The cap of 60 frames is twice the expected wait; if the card never comes in, the loop still
  // ends and the checks below fail.
  for (int frame = 0; frame < 60 && Find("Play").activeSelf(); ++frame) {
    EXPECT_FALSE(Find("Clear/Panel").activeSelf()) << "frame " << frame;
    runtime.RunFrame(kFrame);
    ++framesUp;
  }
  EXPECT_FALSE(Find("Play").activeSelf());
  EXPECT_TRUE(Find("Clear/Panel").activeSelf());
  // Up for the card's wait of 0.5 s, give or take the frame it comes in on.
  EXPECT_NEAR(framesUp, 30, 1);
}

}  // namespace
