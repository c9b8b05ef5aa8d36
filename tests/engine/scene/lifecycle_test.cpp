/*
 * Checks which lifecycle callbacks components get, and in what order, as objects are built,
 * switched, moved, destroyed or replaced by a scene load. Probes append "label.Event" to one
 * shared log, and a test drives runtime_ and compares what Take() returns. Take() also empties the
 * log, so an expectation covers only what happened since the previous Take(), and a bare Take()
 * drops the entries of the set-up. Tests that need a scene built before it goes live register a
 * builder; the others add to the scene that is already active, where Awake and OnEnable run during
 * the add.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/scene_runtime_fixture.h"
#include "tests/engine/scene/scene_test_types.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

class Lifecycle : public SceneRuntimeTest {};

TEST_F(Lifecycle, AwakeAndOnEnableRunWhenTheSceneGoesLiveAndNotForInactiveObjects) {
  builders_.scenes["Level"] = [](Scene& scene) {
    Probe* root = AddProbed(scene, "Root");
    AddProbed(scene, "Child", root->transform());
    Probe* off = AddProbed(scene, "Off", root->transform());
    // Off is switched off before the scene goes live, so it is not awoken with the rest. UnderOff
    // keeps its own switch on but is inactive through its parent.
    off->gameObject()->SetActive(false);
    AddProbed(scene, "UnderOff", off->transform());
    EXPECT_THAT(EventLog(), IsEmpty()) << "a scene that is not live runs no callbacks";
  };
  runtime_.LoadScene("Level");
  // Each object gets Awake and OnEnable together before the next object's Awake, parents before
  // children.
  EXPECT_THAT(Take(), ElementsAre("Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"));

  Scene& scene = runtime_.activeScene();
  // Find reaches inactive objects too. This first activation brings the Awake that the load left
  // out, for the whole subtree.
  scene.Find("Root/Off")->SetActive(true);
  EXPECT_THAT(Take(),
              ElementsAre("Off.Awake", "Off.OnEnable", "UnderOff.Awake", "UnderOff.OnEnable"));
}

TEST_F(Lifecycle, ObjectsAfterOneThatMovesItselfOutInAwakeAreStillAwoken) {
  builders_.scenes["Level"] = [this](Scene& scene) {
    Probe* keeper = AddProbed(scene, "Keeper");
    // Keeper leaves the scene while its objects are being awoken. A walk that simply went on by
    // position would skip Next, which moves up into the free place.
    keeper->onAwake = [this](Probe& p) { runtime_.DontDestroyOnLoad(p.gameObject()); };
    AddProbed(scene, "Next");
    AddProbed(scene, "Last");
  };
  runtime_.LoadScene("Level");
  EXPECT_THAT(Take(), ElementsAre("Keeper.Awake", "Keeper.OnEnable", "Next.Awake", "Next.OnEnable",
                                  "Last.Awake", "Last.OnEnable"));
  runtime_.RunFrame(kFrame);
  // Keeper was made first but now updates last: objects of the persistent scene come after those
  // of the active one.
  EXPECT_THAT(Take(), ElementsAre("Next.Start", "Next.Update", "Last.Start", "Last.Update",
                                  "Keeper.Start", "Keeper.Update"));
}

TEST_F(Lifecycle, SetActiveOfAParentSwitchesItsSubtreeButNotAChildSwitchedOffByItself) {
  Scene& scene = runtime_.activeScene();
  Probe* parent = AddProbed(scene, "P");
  AddProbed(scene, "C", parent->transform());
  Probe* off = AddProbed(scene, "D", parent->transform());
  off->gameObject()->SetActive(false);
  Take();

  parent->gameObject()->SetActive(false);
  // D is missing here because it was already off, so nothing changed for it.
  EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable"));
  EXPECT_FALSE(scene.Find("P/C")->activeInHierarchy());
  // Switching off what is already off must not repeat the callbacks.
  parent->gameObject()->SetActive(false);
  EXPECT_THAT(Take(), IsEmpty());

  parent->gameObject()->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable"));
  EXPECT_FALSE(off->gameObject()->activeInHierarchy());

  // A child switched on under an inactive parent waits for the parent.
  parent->gameObject()->SetActive(false);
  Take();
  off->gameObject()->SetActive(true);
  EXPECT_THAT(Take(), IsEmpty());
  parent->gameObject()->SetActive(true);
  // D's own switch is on by now, so it joins in its place in the hierarchy, after C.
  EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable", "D.OnEnable"));
}

TEST_F(Lifecycle, SetEnabledCallsOnEnableAndOnDisableOnlyOnChange) {
  Probe* probe = AddProbed(runtime_.activeScene(), "A");
  Take();
  probe->SetEnabled(false);
  // The repeated call changes nothing and must log nothing.
  probe->SetEnabled(false);
  probe->SetEnabled(true);
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable"));
  // Disabled while its object is inactive: no callback now, and none when the object returns.
  probe->gameObject()->SetActive(false);
  probe->SetEnabled(false);
  probe->gameObject()->SetActive(true);
  // The one entry comes from SetActive(false). SetActive(true) finds the component disabled and
  // logs nothing.
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable"));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateAndWaitsForAnActiveEnabledComponent) {
  Scene& scene = runtime_.activeScene();
  AddProbed(scene, "A");
  Probe* b = AddProbed(scene, "B");
  // B was awoken and enabled when it was added; disabling it before the first frame holds back its
  // Start.
  b->SetEnabled(false);
  Take();

  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), ElementsAre("A.Update"));
  b->SetEnabled(true);
  Take();
  runtime_.RunFrame(kFrame);
  // B starts late, directly before its own first Update and after A's; there is no separate pass
  // that starts everything first.
  EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Start", "B.Update"));
}

// The walks leave out the Update and FixedUpdate calls that would reach only Component's empty
// ones, as told by the type's description; a class derived from a described type without a
// description of its own still gets its calls.
TEST_F(Lifecycle, UpdatesReachADerivedTypeThatItsBasesDescriptionDoesNotCover) {
  // Has no LT_REFLECT_DECLARE of its own, so the only description that could speak for it is
  // Linker's, and Linker has neither Update nor FixedUpdate.
  class UpdatingLinker : public Linker {
   public:
    void Update(float) override { EventLog().push_back(label + ".Update"); }
    void FixedUpdate(float) override { EventLog().push_back(label + ".FixedUpdate"); }
  };
  GameObject* holder = runtime_.activeScene().CreateObject("Holder");
  holder->AddComponent<Linker>()->label = "Base";
  holder->AddComponent<UpdatingLinker>()->label = "Derived";
  // The probe is the yardstick: the derived type must get as many fixed steps as it does.
  AddProbed(runtime_.activeScene(), "Probe")->logFixedUpdate = true;
  Take();

  // Six frames of 1/60 s make 0.1 s, which holds five fixed steps of 0.02 s.
  constexpr int kFrames = 6;  // a tenth of a second: some fixed steps
  for (int i = 0; i < kFrames; ++i) {
    runtime_.RunFrame(kFrame);
  }
  const std::vector<std::string> log = Take();
  auto count = [&](const char* entry) { return std::count(log.begin(), log.end(), entry); };
  EXPECT_EQ(count("Derived.Update"), kFrames);
  EXPECT_EQ(count("Probe.Update"), kFrames);
  EXPECT_GT(count("Probe.FixedUpdate"), 0);
  EXPECT_EQ(count("Derived.FixedUpdate"), count("Probe.FixedUpdate"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
  Scene& scene = runtime_.activeScene();
  Probe* killer = AddProbed(scene, "K");
  Probe* victim = AddProbed(scene, "V");
  AddProbed(scene, "VChild", victim->transform());
  killer->onUpdate = [&scene](Probe&) {
    // K keeps updating after V is gone, so from the second frame on Find returns null and nothing
    // is destroyed.
    if (GameObject* v = scene.Find("V")) {
      scene.Destroy(v);
    }
  };
  Take();
  runtime_.RunFrame(kFrame);
  // V still updates in the frame it is destroyed in; it goes after every update.
  EXPECT_THAT(Take(), ElementsAre("K.Start", "K.Update", "V.Start", "V.Update", "VChild.Start",
                                  "VChild.Update", "VChild.OnDisable", "VChild.OnDestroy",
                                  "V.OnDisable", "V.OnDestroy"));
  EXPECT_EQ(scene.Find("V"), nullptr);
  // Only K is left; VChild went with its parent.
  EXPECT_EQ(scene.objects().size(), 1u);
  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), ElementsAre("K.Update"));
}

TEST_F(Lifecycle, ASceneSwitchDestroysTheOldSceneBeforeTheNewOneWakes) {
  builders_.scenes["First"] = [](Scene& scene) { AddProbed(scene, "Old"); };
  builders_.scenes["Second"] = [](Scene& scene) { AddProbed(scene, "New"); };
  runtime_.LoadScene("First");
  // Gets Old's Start out of the way, so that the switching frame logs only its Update.
  runtime_.RunFrame(kFrame);
  Take();

  Probe* old = runtime_.activeScene().Find("Old")->GetComponent<Probe>();
  // Asked for inside an update, the load has to wait; the LoadScene calls made between frames take
  // effect before they return.
  old->onUpdate = [this](Probe&) { runtime_.LoadScene("Second"); };
  runtime_.RunFrame(kFrame);
  // The load waits for the end of the frame.
  EXPECT_THAT(Take(), ElementsAre("Old.Update", "Old.OnDisable", "Old.OnDestroy", "New.Awake",
                                  "New.OnEnable"));
  EXPECT_EQ(runtime_.activeScene().name(), "Second");
}

TEST_F(Lifecycle, ComponentsNeverAwokenGetNoDestroyCallback) {
  builders_.scenes["Level"] = [](Scene& scene) {
    Probe* off = AddProbed(scene, "Off");
    off->gameObject()->SetActive(false);
  };
  runtime_.LoadScene("Level");
  // Off never got Awake or OnEnable, so its destruction must log neither OnDisable nor OnDestroy.
  runtime_.activeScene().Destroy(runtime_.activeScene().Find("Off"));
  runtime_.RunFrame(kFrame);
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace engine::test
