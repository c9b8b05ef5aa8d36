/*
 * Checks two things about the pointer: which positions count as over the UI, and which presses
 * turn into button clicks. The query tests write Input::MutableState() themselves and call
 * UI::IsPointerOverGameObject directly, without running a frame. The click tests go through Start
 * or Play, which install a script as the input source, and then run frames on the fixture's
 * runtime so that buttons see the press and the release. Script frames count from 1 at each Start,
 * so one test can play several scripts in a row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_source.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

class PointerTest : public test::UiTest {
 protected:
  PointerTest() { ui = &UiSystem::Install(runtime, ""); }

  Image* AddImage(GameObject* go, bool raycastTarget = true) {
    auto* image = go->AddComponent<Image>();
    image->raycastTarget = raycastTarget;
    return image;
  }

  // A button with an image, 200 x 100 pixels centred on `center`, counting its clicks.
  Button* MakeButton(GameObject* canvas, const std::string& name, Vec2 center, int* clicks) {
    GameObject* go = MakeBox(canvas, name, center, {200, 100});
    AddImage(go);
    auto* button = go->AddComponent<Button>();
    // The callback keeps the raw pointer, so the counter must live as long as the button can still
    // be clicked.
    button->onClick.AddListener(this, "count", [clicks] { ++*clicks; });
    return button;
  }

  // Feeds a script whose frame 1 is the next frame the runtime runs.
  class FromNextFrame : public InputSource {
   public:
    FromNextFrame(const std::string& script, int64_t framesDone)
        : script_(ScriptedInputSource::FromText(script, "clicks.input")), offset_(framesDone) {}
    void Sample(InputState& state, int64_t frame) override {
      // With 7 frames already run the offset is 7, so runtime frame 8 reads the script's frame 1.
      script_.Sample(state, frame - offset_);
    }

   private:
    ScriptedInputSource script_;
    int64_t offset_;
  };

  // Takes the frame count at the moment of the call, so frames run between Start and Frames use up
  // the beginning of the script.
  void Start(const std::string& script) {
    InputSystem::Install(runtime,
                         std::make_unique<FromNextFrame>(script, Time::Current().frameCount));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime.RunFrame(1.0f / 60);
    }
  }
  void Play(const std::string& script, int frames) {
    Start(script);
    Frames(frames);
  }

  UiSystem* ui;
};

TEST_F(PointerTest, PointerIsOverRaycastTargetsOfEnabledCanvasesOnly) {
  scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* canvas = MakeCanvas("Canvas");
  AddImage(MakeBox(canvas, "Target", {200, 200}, {100, 100}));
  AddImage(MakeBox(canvas, "Decoration", {500, 200}, {100, 100}), /*raycastTarget=*/false);
  GameObject* hidden = MakeBox(canvas, "Hidden", {200, 800}, {100, 100});
  AddImage(hidden);
  hidden->SetActive(false);

  struct Case {
    const char* name;
    Vec3 mouse;
    bool over;
  };
  // The target is 100 wide around 200, so it spans 150 to 250 on both axes: 250 still hits and 251
  // misses.
  const Case cases[] = {{"on the target", {200, 200, 0}, true},
                        {"on its edge", {250, 250, 0}, true},
                        {"just outside", {251, 200, 0}, false},
                        {"on a non-target image", {500, 200, 0}, false},
                        {"on an inactive image", {200, 800, 0}, false}};
  for (const Case& c : cases) {
    Input::MutableState().mousePosition = c.mouse;
    EXPECT_EQ(UI::IsPointerOverGameObject(-1), c.over) << c.name;
  }

  Input::MutableState().mousePosition = {200, 200, 0};
  // This is the position that hit the target in the first case, so only the disabled canvas can
  // turn the answer to false.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(UI::IsPointerOverGameObject(-1));
}

TEST_F(PointerTest, TouchPointersAreTouchIndices) {
  scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* canvas = MakeCanvas("Canvas");
  AddImage(MakeBox(canvas, "Target", {200, 200}, {100, 100}));
  InputState& state = Input::MutableState();
  state.touchCount = 2;
  // The leading number of each touch differs from its index on purpose. A lookup by that number
  // would take query 0 to the touch at (210, 190), which lies on the target, and return true.
  state.touches[0] = {5, TouchPhase::Stationary, {700, 700, 0}};
  state.touches[1] = {0, TouchPhase::Began, {210, 190, 0}};
  EXPECT_FALSE(UI::IsPointerOverGameObject(0));
  EXPECT_TRUE(UI::IsPointerOverGameObject(1));
  EXPECT_FALSE(UI::IsPointerOverGameObject(2));  // no such touch
  // A negative id other than the mouse's -1 is answered with false rather than an exception.
  EXPECT_FALSE(UI::IsPointerOverGameObject(-7));
}

TEST_F(PointerTest, WithoutAnEnabledEventSystemTheQueryThrows) {
  GameObject* canvas = MakeCanvas("Canvas");
  AddImage(MakeBox(canvas, "Target", {200, 200}, {100, 100}));
  Input::MutableState().mousePosition = {200, 200, 0};
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well;
  // ADD_FAILURE covers the case where nothing is thrown.
  try {
    UI::IsPointerOverGameObject(-1);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("EventSystem.current is null"));
  }
  GameObject* events = scene().CreateObject("EventSystem");
  events->AddComponent<EventSystem>();
  EXPECT_TRUE(UI::IsPointerOverGameObject(-1));
  // Having had an event system once is not enough: deactivating its object makes the query throw
  // again.
  events->SetActive(false);
  EXPECT_THROW(UI::IsPointerOverGameObject(-1), std::runtime_error);
}

TEST_F(PointerTest, PressAndReleaseOverTheButtonClicksOnce) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Next", {375, 300}, &clicks);
  // What a tap sound listens to: every click of any button, once.
  int anyClicks = 0;
  Subscription any = ui->onAnyClick.Subscribe([&] { ++anyClicks; });
  // The button spans 275 to 475 by 250 to 350, so both the press and the moved release lie inside
  // it. A drag that stays on the button is still a click.
  Start("1 down 380 310\n2 move 300 280\n3 up 300 280\n");
  // Stops one frame short of the release in frame 3, to look at the held state before any click.
  Frames(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(anyClicks, 0);
  EXPECT_TRUE(button->isPressed());
  // The pressed look shows while the pointer is down.
  EXPECT_EQ(button->gameObject()->GetComponent<Image>()->drawColor(), button->pressedColor);
  // Runs well past the release, so a click that repeated in later frames would show in the counts.
  Frames(5);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(anyClicks, 1);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->gameObject()->GetComponent<Image>()->drawColor(), (Color{}));
}

TEST_F(PointerTest, PressesThatDoNotStartAndEndOnTheButtonDoNotClick) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"released elsewhere", "1 down 375 300\n3 up 700 1000\n"},
      {"pressed elsewhere", "1 down 700 1000\n2 move 375 300\n3 up 375 300\n"},
      {"held, never released", "1 down 375 300\n"},
  };
  for (const Case& c : cases) {
    GameObject* canvas = MakeCanvas(c.name);
    int clicks = 0, anyClicks = 0;
    MakeButton(canvas, "Button", {375, 300}, &clicks);
    Subscription any = ui->onAnyClick.Subscribe([&] { ++anyClicks; });
    Play(c.script, 4);
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_EQ(anyClicks, 0) << c.name;
    // The next case puts its button in the same place, and this button's listener points at a
    // counter local to the loop body. The canvas therefore goes, and a frame runs, before the next
    // round.
    scene().Destroy(canvas);
    runtime.RunFrame(1.0f / 60);
  }
}

TEST_F(PointerTest, TheTopmostCanvasCatchesThePointer) {
  // Created first but sorted above: the sorting order decides, not the creation order.
  GameObject* top = MakeCanvas("Top", 10);
  GameObject* below = MakeCanvas("Below", 0);
  int topClicks = 0, belowClicks = 0;
  MakeButton(below, "Under", {375, 300}, &belowClicks);
  Button* over = MakeButton(top, "Over", {375, 300}, &topClicks);
  Play("1 down 375 300\n2 up 375 300\n", 3);
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  // A plain full-screen image on top (a fade) blocks every button below it.
  GameObject* fade = MakeCanvas("Fade", 900);
  Image* cover = AddImage(MakeElement(fade, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0}));
  // Fully transparent, yet it still catches the pointer: raycastTarget decides that, not what can
  // be seen.
  cover->color.a = 0;
  Play("1 down 375 300\n2 up 375 300\n", 3);
  EXPECT_EQ(topClicks, 1);
  // Letting touches through again.
  cover->raycastTarget = false;
  over->interactable = false;
  Play("1 down 375 300\n2 up 375 300\n", 3);
  EXPECT_EQ(topClicks, 1);  // a button that is not interactable still hides the one below
  EXPECT_EQ(belowClicks, 0);
  over->interactable = true;
  // Reaching 2 proves that the cover really lets presses through, so the unchanged count before it
  // was due to the button not being interactable.
  Play("1 down 375 300\n2 up 375 300\n", 3);
  EXPECT_EQ(topClicks, 2);
}

TEST_F(PointerTest, TouchModeClicksWithATouchAndAChildGraphicPressesItsButton) {
  Input::ForceMouseMode(false);
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Next", {375, 300}, &clicks);
  // A label inside the button that catches the pointer itself.
  AddImage(MakeElement(button->gameObject(), "Icon", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}));
  // The icon fills the left half of the button, 275 to 375 across, so the press and the release
  // both land on the icon. The click has to find its way up to the parent's Button.
  Play("1 down 300 300\n2 move 320 310\n3 up 320 310\n", 4);
  EXPECT_EQ(clicks, 1);
  // The mouse plays no part in touch mode: a full mouse click over the button does nothing.
  runtime.GetService<InputSystem>()->SetSource(nullptr);
  InputState& state = Input::MutableState();
  state.mousePosition = {375, 300, 0};
  state.mouseDown[0] = state.mouseHeld[0] = true;
  Frames(1);
  state.mouseDown[0] = state.mouseHeld[0] = false;
  state.mouseUp[0] = true;
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ListenersAreRemovedByReceiverAndKey) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Next", {375, 300}, &clicks);
  int next = 0, other = 0;
  int receiver = 0;
  // Removes itself first thing, with a listener re-created from the same pair.
  button->onClick.AddListener(&receiver, "OnClickNextButton", [&] {
    button->onClick.RemoveListener(&receiver, "OnClickNextButton");
    ++next;
  });
  button->onClick.AddListener(&other, "OnClickNextButton", [&] { ++other; });
  button->onClick.AddListener(&receiver, "gone", [&] { ADD_FAILURE() << "removed listener ran"; });
  button->onClick.RemoveListener(&receiver, "gone");
  // The three are MakeButton's own "count" and the two that share a key but differ in receiver;
  // "gone" has already been removed.
  EXPECT_EQ(button->onClick.listenerCount(), 3);

  // Two full clicks: the first runs all three listeners, the second only the two that are left,
  // hence 2, 1 and 2.
  Play("1 down 375 300\n2 up 375 300\n3 down 375 300\n4 up 375 300\n", 5);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(other, 2);
}

TEST_F(PointerTest, AButtonDestroyedWhilePressedIsForgotten) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Next", {375, 300}, &clicks);
  Start("1 down 375 300\n3 up 375 300\n");
  // Plays only the press, so the button is destroyed while the pointer is still held on it.
  Frames(1);
  ASSERT_TRUE(button->isPressed());
  scene().Destroy(button->gameObject());
  int later = 0;
  // Lies exactly where the old button was, so the release in script frame 3 lands on a button that
  // never saw the press.
  MakeButton(canvas, "Again", {375, 300}, &later);
  Frames(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(later, 0);  // pressed before it existed
}

}  // namespace
}  // namespace engine
