/*
 * Drives the fade canvases frame by frame at a fixed 60 Hz step and checks alpha, touch blocking,
 * the loading object, callbacks and how the shared instances are made. A stub content source hands
 * out fade templates built in code and counts how often each path is asked for. The fixture
 * installs that source in its runtime before a test calls Instance(), which loads a template,
 * keeps its copy in the persistent scene and returns the same object on later calls. Fades advance
 * as routines while the runtime runs frames, so the tests start a fade, run frames and then look
 * at the image.
 */
#include "framework/ui/fade_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/content/content_error.h"
#include "engine/core/color.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"
#include "framework/ui/fade_manager_simple.h"
#include "framework/ui/framework_ui_types.h"

namespace RuvoUtility {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The expected step sizes and frame counts below rest on this duration: 0.366 s at 60 frames a
// second is 21.96 frames, so a full fade changes alpha by 1 / 21.96, about 0.0455, a frame.
constexpr float kDur = FadeManagerBase::DefaultDur;

// Serves fade templates by resource path from a scene that is not live (as the content loader
// does) and counts the requests; scenes load empty.
class FadeContent : public engine::ContentSource {
 public:
  FadeContent() : templates_("resources") {}

  // A canvas with a full-screen image of `color` and an inactive loading indicator.
  void AddFadeTemplate(const std::string& path, engine::Color color) {
    // The root takes the resource path as its name, so a test can tell from the name of the
    // instance which template it came from.
    engine::GameObject* root = templates_.CreateObject(path);
    root->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    auto* fade = root->AddComponent<FadeManager>();
    engine::GameObject* front = templates_.CreateObject("FadeImage", &root->transform());
    front->AddComponent<engine::RectTransform>();
    fade->image = front->AddComponent<engine::Image>();
    fade->image->color = color;
    engine::GameObject* loading = templates_.CreateObject("Loading", &root->transform());
    loading->SetActive(false);
    fade->loadingObj = loading;
    templates[path] = root;
  }

  std::unique_ptr<engine::Scene> LoadScene(std::string_view name) override {
    return std::make_unique<engine::Scene>(std::string(name));
  }
  // Returns the template itself, not a copy, and null for an unknown path. The request is counted
  // before the lookup, so a failed one counts too.
  engine::GameObject* LoadResource(std::string_view path) override {
    std::string key(path);
    ++loads[key];
    auto it = templates.find(key);
    return it == templates.end() ? nullptr : it->second;
  }
  engine::Asset* LoadAsset(std::string_view) override { return nullptr; }

  // Does not own the objects: they belong to templates_, or to a scene of the test that puts its
  // own object in here.
  std::map<std::string, engine::GameObject*> templates;
  std::map<std::string, int> loads;

 private:
  engine::Scene templates_;
};

class FadeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterUiTypes();
    RegisterFrameworkUiTypes();
  }

  FadeTest() {
    // The template is authored with alpha 1 on purpose: the instance has to start at alpha 0, so
    // the test can see that Instance() sets the alpha itself and keeps only the colour.
    content.AddFadeTemplate(FadeManager::AssetPathDefault, {0.1f, 0.2f, 0.3f, 1});
    runtime.SetContentSource(&content);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.RunFrame(kFrame);
    }
  }

  // Runs frames until `done` or `limit` frames; returns the number of frames run.
  template <class F>
  int FramesUntil(F&& done, int limit = 200) {
    // The condition is tested before each frame, so one that already holds gives 0. Reaching the
    // limit is not reported as a failure; callers notice it through the returned count or the
    // state they check next. The default of 200 is far above the 23 frames a fade takes.
    int frames = 0;
    while (!done() && frames < limit) {
      runtime.RunFrame(kFrame);
      ++frames;
    }
    return frames;
  }

  FadeContent content;  // outlives the runtime, whose scenes refer to its templates
  engine::Runtime runtime;
};

TEST_F(FadeTest, InstanceStartsOpenWithTheTemplatesColourAndLetsTouchesThrough) {
  FadeManager* fade = FadeManager::Instance();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->image->color, (engine::Color{0.1f, 0.2f, 0.3f, 0}));
  EXPECT_FALSE(fade->image->raycastTarget);
  // The copy must point at its own image; sharing the template's would make a fade change the
  // template.
  EXPECT_NE(fade->image, content.templates["CanvasFade"]->GetComponent<FadeManager>()->image);
  EXPECT_FALSE(fade->loadingObj->activeSelf());
}

TEST_F(FadeTest, CloseStepsAConstantAmountPerFrameAndEndsExactlyClosed) {
  FadeManager* fade = FadeManager::Instance();
  int calls = 0;
  fade->Close([&] { ++calls; }, kDur, false);
  // The first step is taken when the fade starts: (1 - 0) / (0.366 * 60).
  EXPECT_FLOAT_EQ(fade->image->color.a, 1.0f / 21.96f);
  EXPECT_TRUE(fade->image->raycastTarget);

  float previous = fade->image->color.a;
  int frames = 0;
  while (calls == 0 && frames < 200) {
    runtime.RunFrame(kFrame);
    ++frames;
    // The frame that calls back is left out because alpha is then set to exactly 1, which is not a
    // regular step. So previous keeps the value of frame 22: the step at the start plus 22 more,
    // 23 / 21.96, about 1.047.
    if (calls == 0) {
      EXPECT_NEAR(fade->image->color.a - previous, 1.0f / 21.96f, 1e-5f) << "frame " << frames;
      previous = fade->image->color.a;
    }
  }
  // ceil(0.366 * 60) + 1 resumptions: the finishing step still moves once, past 1.
  EXPECT_EQ(frames, 23);
  EXPECT_GT(previous, 1.0f);
  EXPECT_EQ(fade->image->color.a, 1.0f);
  EXPECT_TRUE(fade->image->raycastTarget);
  EXPECT_EQ(calls, 1);
  // More frames than a whole fade needs, to show that the callback does not come a second time and
  // alpha stays put.
  Frames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fade->image->color.a, 1.0f);
  EXPECT_FALSE(fade->isFading());
}

TEST_F(FadeTest, OpenHalfWayThroughACloseFadesFromThePresentAlphaAndDropsTheClose) {
  FadeManager* fade = FadeManager::Instance();
  int closeCalls = 0;
  int openCalls = 0;
  fade->Close([&] { ++closeCalls; }, kDur, true);
  // With the step taken at the start this makes 12 steps, so alpha is 12 / 21.96, about 0.546.
  Frames(11);
  const float present = fade->image->color.a;
  ASSERT_GT(present, 0.4f);
  ASSERT_LT(present, 0.6f);

  fade->Open([&] { ++openCalls; }, kDur);
  // Open also takes its first step at once. From 0.546 a step is 0.546 / 21.96, about 0.025, which
  // leaves about 0.522.
  EXPECT_FLOAT_EQ(fade->image->color.a, present - present / 21.96f);
  int frames = FramesUntil([&] { return openCalls > 0; });
  EXPECT_EQ(frames, 23);  // as many steps as a full fade, each a share of the present alpha
  EXPECT_EQ(fade->image->color.a, 0.0f);
  EXPECT_FALSE(fade->image->raycastTarget);
  // The dropped close had about 12 frames left, so 60 more would reveal it if it were still
  // running, by its callback or by the loading object.
  Frames(60);
  EXPECT_EQ(openCalls, 1);
  EXPECT_EQ(closeCalls, 0);
  EXPECT_FALSE(fade->loadingObj->activeSelf());
}

TEST_F(FadeTest, CloseAndOpenCallsBackWhenClosedThenOpens) {
  FadeManager* fade = FadeManager::Instance();
  // Lies outside the alpha range, so a value of 0 or more means the callback has run.
  float alphaAtCallback = -1;
  fade->CloseAndOpen([&] { alphaAtCallback = fade->image->color.a; }, kDur);
  int frames = FramesUntil([&] { return alphaAtCallback >= 0; });
  EXPECT_EQ(frames, 23);
  EXPECT_EQ(alphaAtCallback, 1.0f);
  // The callback comes between the two halves, so the fade still counts as running while the
  // opening half is due.
  EXPECT_TRUE(fade->isFading());
  FramesUntil([&] { return !fade->isFading(); });
  EXPECT_EQ(fade->image->color.a, 0.0f);
  EXPECT_FALSE(fade->image->raycastTarget);
}

TEST_F(FadeTest, CorCloseEndsWithItsFadeButWaitsForeverWhenAnOpenCancelsIt) {
  FadeManager* fade = FadeManager::Instance();
  engine::GameObject* waiter = runtime.activeScene().CreateObject("Waiter");
  auto* owner = waiter->AddComponent<engine::RectTransform>();

  engine::RoutineId finished = owner->StartRoutine(fade->CorClose(kDur));
  EXPECT_TRUE(runtime.routines().IsRunning(finished));
  // One frame more than the 23 the fade takes, which leaves the waiting routine a frame to notice
  // the end.
  Frames(24);
  EXPECT_FALSE(runtime.routines().IsRunning(finished));
  EXPECT_EQ(fade->image->color.a, 1.0f);
  EXPECT_FALSE(fade->loadingObj->activeSelf());  // CorClose does not show the loading object

  // Puts the screen back to open, so that the second close has a full fade to run and can be
  // interrupted after 5 frames.
  fade->SetAlphaZero();
  engine::RoutineId cancelled = owner->StartRoutine(fade->CorClose(kDur));
  Frames(5);
  fade->Open(nullptr, kDur);
  // Far longer than the opening needs. The routine waits for its own close to finish, and the end
  // of the opening that replaced it does not release it.
  Frames(200);
  EXPECT_EQ(fade->image->color.a, 0.0f);
  EXPECT_TRUE(runtime.routines().IsRunning(cancelled));

  // The routine belongs to a component of this object, so destroying the object is what finally
  // stops it.
  runtime.activeScene().Destroy(waiter);
  Frames(1);
  EXPECT_FALSE(runtime.routines().IsRunning(cancelled));
}

TEST_F(FadeTest, CorOpenEndsWhenTheScreenIsOpen) {
  FadeManager* fade = FadeManager::Instance();
  fade->SetAlphaOne();
  EXPECT_TRUE(fade->loadingObj->activeSelf());
  auto* owner = runtime.activeScene().CreateObject("Waiter")->AddComponent<engine::RectTransform>();
  engine::RoutineId id = owner->StartRoutine(fade->CorOpen(kDur));
  // No frame has run yet: starting the routine already begins the opening, which hides the loading
  // object straight away.
  EXPECT_FALSE(fade->loadingObj->activeSelf());
  FramesUntil([&] { return !runtime.routines().IsRunning(id); });
  EXPECT_EQ(fade->image->color.a, 0.0f);
}

TEST_F(FadeTest, CloseShowsTheLoadingObjectOnlyAfterTheFadeAndOpenHidesItAtOnce) {
  FadeManager* fade = FadeManager::Instance();
  bool shownAtCallback = false;
  bool done = false;
  fade->Close(
      [&] {
        shownAtCallback = fade->loadingObj->activeSelf();
        done = true;
      },
      kDur, true);
  // Looks before each frame, so it covers the start and the alphas in between but not the frame
  // that calls back. That frame is covered by shownAtCallback, which also fixes the order: the
  // object is shown first, then the callback runs.
  while (!done) {
    ASSERT_FALSE(fade->loadingObj->activeSelf()) << "shown at alpha " << fade->image->color.a;
    runtime.RunFrame(kFrame);
  }
  EXPECT_TRUE(shownAtCallback);
  EXPECT_TRUE(fade->loadingObj->activeSelf());

  fade->Open(nullptr, kDur);
  EXPECT_FALSE(fade->loadingObj->activeSelf());

  FramesUntil([&] { return !fade->isFading(); });
  // With false as the last argument the loading object stays hidden even once the screen is
  // closed.
  fade->Close(nullptr, kDur, false);
  FramesUntil([&] { return !fade->isFading(); });
  EXPECT_EQ(fade->image->color.a, 1.0f);
  EXPECT_FALSE(fade->loadingObj->activeSelf());
}

TEST_F(FadeTest, InstanceIsCreatedOnceAndSurvivesSceneLoads) {
  FadeManager* first = FadeManager::Instance();
  FadeManager* second = FadeManager::Instance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(content.loads["CanvasFade"], 1);
  EXPECT_EQ(&first->gameObject()->scene(), &runtime.persistentScene());

  first->SetAlphaOne();
  // Any name will do, since the content source answers with an empty scene. The fade is spared
  // because it lives in the persistent scene, and it keeps its alpha as well.
  runtime.LoadScene("Next");
  Frames(2);
  EXPECT_EQ(FadeManager::Instance(), first);
  EXPECT_FALSE(first->gameObject()->destroyed());
  EXPECT_EQ(first->image->color.a, 1.0f);
  EXPECT_EQ(content.loads["CanvasFade"], 1);
}

TEST_F(FadeTest, InstanceIsMadeAgainAfterItsObjectWasDestroyed) {
  FadeManager* first = FadeManager::Instance();
  runtime.persistentScene().Destroy(first->gameObject());
  Frames(1);
  FadeManager* again = FadeManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->gameObject()->destroyed());
  // The second request shows that the template is fetched again for the new instance.
  EXPECT_EQ(content.loads["CanvasFade"], 2);
}

TEST_F(FadeTest, TheCustomTemplateWinsOverTheDefault) {
  // Has to be added before the first Instance() call, because an instance that exists is returned
  // without a new look at the templates.
  content.AddFadeTemplate(FadeManager::AssetPathCustom, {1, 1, 1, 1});
  FadeManager* fade = FadeManager::Instance();
  EXPECT_EQ(fade->gameObject()->name, "CustomCanvasFade");
  // The default is not even requested once the custom template is found; operator[] gives 0 for a
  // path that was never asked for.
  EXPECT_EQ(content.loads["CanvasFade"], 0);
}

// Uses no fixture because FadeTest always supplies a complete default template. Each case builds
// its own content and runtime, so no instance carries over from one case to the next.
TEST(FadeContentErrorTest, MissingOrIncompleteTemplatesNameTheResourceAndCreateNothing) {
  RegisterFrameworkUiTypes();
  struct Case {
    const char* what;
    bool withTemplate;
    bool withFadeManager;
    const char* expected;
  };
  const Case cases[] = {
      {"no resource", false, false,
       "resources/CanvasFade.json: expected the fade canvas (or "
       "resources/CustomCanvasFade.json), got no such file"},
      {"no FadeManager", true, false,
       "object \"CanvasFade\": components: expected a FadeManager component, got none"},
      {"no image", true, true,
       "FadeManager on \"CanvasFade\": image: expected a reference to the canvas's Image, got "
       "none"},
  };
  for (const Case& c : cases) {
    FadeContent content;
    // Declared before the runtime, like the content, so both outlive it; the runtime is destroyed
    // first.
    engine::Scene authored("resources");
    if (c.withTemplate) {
      engine::GameObject* root = authored.CreateObject("CanvasFade");
      if (c.withFadeManager) {
        // The image reference is left unset here, which is the fault the last case expects to be
        // named.
        root->AddComponent<FadeManager>();
      }
      content.templates["CanvasFade"] = root;
    }
    engine::Runtime runtime;
    runtime.SetContentSource(&content);
    try {
      FadeManager::Instance();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const engine::ContentError& e) {
      // Searches for the expected text inside the message, so the error may carry more around it.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.what << ": " << e.what();
    }
    // A failed call must not leave a half-built canvas behind in the persistent scene.
    EXPECT_TRUE(runtime.persistentScene().objects().empty()) << c.what;
  }
}

TEST_F(FadeTest, SimpleFadeStartsOpaqueBlackOverTheWholeScreenUntilOpened) {
  FadeManagerSimple* fade = FadeManagerSimple::Instance();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(FadeManagerSimple::Instance(), fade);
  EXPECT_EQ(fade->gameObject()->name, "SimpleFadeCanvas");
  EXPECT_EQ(&fade->gameObject()->scene(), &runtime.persistentScene());
  EXPECT_EQ(fade->gameObject()->GetComponent<engine::Canvas>()->sortingOrder, 900);
  EXPECT_EQ(fade->image->gameObject()->name, "FadeFrontImage");
  auto* rect = fade->image->gameObject()->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rect->anchorMax, (engine::Vec2{1, 1}));
  // Anchors at the corners of the parent with no extra size make the image exactly as large as the
  // canvas.
  EXPECT_EQ(rect->sizeDelta(), (engine::Vec2{0, 0}));

  // Longer than a full fade, so an opening that began by itself would have shown in the alpha by
  // now.
  Frames(30);
  EXPECT_EQ(fade->image->color, (engine::Color{0, 0, 0, 1}));
  EXPECT_TRUE(fade->image->raycastTarget);

  fade->Open(nullptr, kDur);
  FramesUntil([&] { return !fade->isFading(); });
  EXPECT_EQ(fade->image->color, (engine::Color{0, 0, 0, 0}));
  EXPECT_FALSE(fade->image->raycastTarget);
}

}  // namespace
}  // namespace RuvoUtility
