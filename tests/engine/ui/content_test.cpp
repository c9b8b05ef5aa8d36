/*
 * Runs one authored JSON screen through the whole UI path: the scene is written to a temporary
 * content folder, loaded by name, laid out on a scaled canvas, clicked by scripted input and drawn
 * into a recorder. Screen and Input are global state, so they are reset before and after. The
 * content store, runtime and UI live in an inner block and are gone before the folder is removed.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/content_store.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_source.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// An authored screen: a scaled canvas with a stretched panel and a button with a label.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "ClearCanvas", "components": [
     {"type": "Canvas", "sortingOrder": 3},
     {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [750, 1335],
      "matchWidthOrHeight": 0},
     {"type": "GraphicRaycaster"}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}]},
     {"name": "NextButton", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
         "offsetMin": [-150, 100], "offsetMax": [150, 200]},
        {"type": "Image", "sprite": "builtin:RoundedRect", "cornerRadius": 24,
         "fillMethod": 0},
        {"type": "Button", "targetGraphic": {"ref": "ClearCanvas/NextButton", "component": "Image"}}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
           {"type": "Text", "text": "NEXT", "fontSize": 48, "alignment": 4}]}]}]}]})";

TEST(UiContentTest, AnAuthoredScreenLoadsLaysOutAndClicks) {
  RegisterUiTypes();
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("looptrap_ui_content_" + std::to_string(getpid()));
  // Opening a file for writing creates no folders, so scenes/ has to exist before the stream below
  // does.
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes/Screen.json") << kScene;
  Screen::Reset();
  Screen::SetSize(1125, 2436);  // scale 1.5
  Input::Reset();
  {
    // The runtime is handed a plain pointer to the store, so the store is declared first and
    // thereby destroyed last.
    ContentStore store(root);
    Runtime runtime;
    runtime.SetContentSource(&store);
    UiSystem& ui = UiSystem::Install(runtime, root.string());
    runtime.LoadScene("Screen");

    GameObject* buttonObject = runtime.activeScene().Find("ClearCanvas/NextButton");
    ASSERT_NE(buttonObject, nullptr);
    auto* button = buttonObject->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic, buttonObject->GetComponent<Image>());
    Rect2D rect = buttonObject->GetComponent<RectTransform>()->ScreenRect();
    // The anchor is the middle of the bottom edge, at x 562.5. Offsets of -150 and 150 at scale
    // 1.5 give 337.5 to 787.5; 100 and 200 give 150 to 300.
    EXPECT_TRUE(test::SameRect(rect, {337.5f, 150, 450, 150})) << test::Describe(rect);

    int clicks = 0;
    button->onClick.AddListener(&clicks, "count", [&] { ++clicks; });
    InputSystem::Install(runtime,
                         std::make_unique<ScriptedInputSource>(ScriptedInputSource::FromText(
                             "1 down 562 200\n2 up 562 210\n", "click.input")));
    // Press, release and one spare frame, which would show a second click.
    for (int i = 0; i < 3; ++i) {
      runtime.RunFrame(1.0f / 60);
    }
    EXPECT_EQ(clicks, 1);
    // Set by hand after the last frame. The panel covers this point but has raycastTarget off, so
    // the query must say no.
    Input::MutableState().mousePosition = {562, 1200, 0};  // over the panel only
    EXPECT_FALSE(UI::IsPointerOverGameObject(-1));

    test::RecordingDraw draw;
    ui.Draw(draw);
    // The panel, nine slices of the button, four glyphs of the label.
    EXPECT_EQ(draw.images.size(), 1u + 9u + 4u);
  }
  Screen::Reset();
  Input::Reset();
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
