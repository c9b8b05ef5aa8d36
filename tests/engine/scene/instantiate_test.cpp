/*
 * Checks how Scene::Instantiate copies an object with its children, components and records into
 * another scene. SetUp builds a template in a scene that is not live, with a Linker whose fields
 * point into the copied hierarchy, out of it, or nowhere. The tests copy it and check which values
 * are carried over, which pointers are redirected into the copy and which are kept. The last two
 * look at the callbacks a copy sets off and at where it is placed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/scene_test_types.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InstantiateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSceneTestTypes(); }
  void SetUp() override {
    // The log is shared by all tests, so lines left by an earlier one would spoil the exact
    // comparisons.
    EventLog().clear();
    // Template: Root (Linker, Probe) with Child (Probe) and Child/Leaf; Outside is not copied.
    outside_ = AddProbed(templates_, "Outside");
    rootProbe_ = AddProbed(templates_, "Root");
    root_ = rootProbe_->gameObject();
    childProbe_ = AddProbed(templates_, "Child", &root_->transform());
    leaf_ = templates_.CreateObject("Leaf", childProbe_->transform());
    // Values that differ from the defaults, so that a copy which skipped them would be noticed.
    root_->layer = 7;
    root_->transform().SetLocalPosition({1, 2, 3});
    // Switched off in both ways, on the object and on the component, because the two flags are
    // copied and tested separately.
    childProbe_->gameObject()->SetActive(false);
    childProbe_->SetEnabled(false);

    linker_ = root_->AddComponent<Linker>();
    linker_->value = 2.5f;
    linker_->label = "root";
    linker_->target = leaf_;
    linker_->anchor = childProbe_->transform();
    linker_->probe = childProbe_;
    // One entry for each case: a reference inside the copied hierarchy, one outside it, and null.
    linker_->probes = {rootProbe_, outside_, nullptr};
    linker_->palette = &palette_;
    // Stands for state that must not be copied: the copy is expected to hold 0.
    linker_->runtimeOnly = 42;
    auto note = std::make_unique<Note>();
    note->text = "first";
    note->anchor = childProbe_->gameObject();
    linker_->notes.push_back(std::move(note));
    // The first note was moved into the list, which now owns it, so the second needs a pointer of
    // its own.
    auto outerNote = std::make_unique<Note>();
    outerNote->anchor = outside_->gameObject();
    linker_->notes.push_back(std::move(outerNote));
  }

  Scene templates_{"Templates"};
  Palette palette_;
  // Plain pointers into templates_, which owns the objects and lives as long as the test.
  Probe* outside_ = nullptr;
  Probe* rootProbe_ = nullptr;
  Probe* childProbe_ = nullptr;
  GameObject* root_ = nullptr;
  GameObject* leaf_ = nullptr;
  Linker* linker_ = nullptr;
};

TEST_F(InstantiateTest, CopiesTheHierarchyWithFieldsByValueAndNotTheRuntimeState) {
  Scene target("Level");
  GameObject* copy = target.Instantiate(*root_);

  EXPECT_EQ(&copy->scene(), &target);
  EXPECT_EQ(copy->name, "Root");
  EXPECT_EQ(copy->layer, 7);
  EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 2, 3}));
  ASSERT_EQ(copy->transform().childCount(), 1);
  GameObject* child = copy->transform().GetChild(0)->gameObject();
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(child->GetComponent<Probe>()->enabled());
  ASSERT_EQ(child->transform().childCount(), 1);
  // Root, Child and Leaf; Outside must not be pulled in although the Linker refers to it.
  EXPECT_EQ(target.objects().size(), 3u);

  auto* linker = copy->GetComponent<Linker>();
  ASSERT_NE(linker, nullptr);
  ASSERT_NE(linker, linker_);
  EXPECT_EQ(linker->gameObject(), copy);
  EXPECT_EQ(linker->value, 2.5f);
  EXPECT_EQ(linker->label, "root");
  EXPECT_EQ(linker->runtimeOnly, 0);
  // Later edits of the template do not reach the copy.
  linker_->value = 9;
  linker_->label = "edited";
  EXPECT_EQ(linker->value, 2.5f);
  EXPECT_EQ(linker->label, "root");
}

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointIntoItAndOthersAreKept) {
  Scene target("Level");
  GameObject* copy = target.Instantiate(*root_);
  auto* linker = copy->GetComponent<Linker>();
  GameObject* child = copy->transform().GetChild(0)->gameObject();
  GameObject* leaf = child->transform().GetChild(0)->gameObject();

  EXPECT_EQ(linker->target, leaf);
  EXPECT_EQ(linker->anchor, &child->transform());
  EXPECT_EQ(linker->probe, child->GetComponent<Probe>());
  // The root's own probe becomes the copy's probe, the outside probe stays the same pointer, and
  // null stays null in its place.
  EXPECT_EQ(linker->probes, (std::vector<Probe*>{copy->GetComponent<Probe>(), outside_, nullptr}));
  EXPECT_EQ(linker->palette, &palette_);
}

TEST_F(InstantiateTest, RecordsAreDeepCopiesWithTheirReferencesRepointed) {
  Scene target("Level");
  GameObject* copy = target.Instantiate(*root_);
  auto* linker = copy->GetComponent<Linker>();
  ASSERT_EQ(linker->notes.size(), 2u);
  // The list holds records by their base type, so the cast also proves that the copy kept the real
  // type.
  auto* note = dynamic_cast<Note*>(linker->notes[0].get());
  auto* outerNote = dynamic_cast<Note*>(linker->notes[1].get());
  ASSERT_NE(note, nullptr);
  ASSERT_NE(outerNote, nullptr);
  EXPECT_NE(note, linker_->notes[0].get());
  EXPECT_EQ(note->text, "first");
  EXPECT_EQ(note->anchor, copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(outerNote->anchor, outside_->gameObject());

  // The edit is made on the copy this time, to show that the template's record does not share its
  // text.
  note->text = "changed";
  EXPECT_EQ(static_cast<Note&>(*linker_->notes[0]).text, "first");
  // The template's record still points at the template.
  EXPECT_EQ(static_cast<Note&>(*linker_->notes[0]).anchor, childProbe_->gameObject());
}

TEST_F(InstantiateTest, ACopyInALiveSceneWakesButTheTemplateNever) {
  Runtime runtime;
  // The runtime's active scene is live, so the copy wakes inside this call.
  GameObject* copy = runtime.activeScene().Instantiate(*root_);
  // The child is inactive in the template, so only the root's probe wakes.
  EXPECT_THAT(EventLog(), ElementsAre("Root.Awake", "Root.OnEnable"));
  EventLog().clear();
  // Awake depends on the object being active, OnEnable on the component being enabled as well.
  // Leaf has no probe and logs nothing.
  copy->transform().GetChild(0)->gameObject()->SetActive(true);
  EXPECT_THAT(EventLog(), ElementsAre("Child.Awake"));  // disabled: no OnEnable
  EventLog().clear();
  runtime.RunFrame(1.0f / 60.0f);
  // The child's probe is still disabled, so it gets neither Start nor Update.
  EXPECT_THAT(EventLog(), ElementsAre("Root.Start", "Root.Update"));
  EXPECT_FALSE(templates_.live());
}

TEST_F(InstantiateTest, ACopyOfAChildLandsAtTheChildsWorldPlacementOrUnderTheGivenParent) {
  GameObject* child = childProbe_->gameObject();
  // A quarter turn about y takes the child's local (0, 0, 1) to (1, 0, 0). Added to the root's
  // position (1, 2, 3), this gives the world position (2, 2, 3) expected below.
  root_->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  child->transform().SetLocalPosition({0, 0, 1});
  Scene target("Level");

  GameObject* loose = target.Instantiate(*child);
  EXPECT_EQ(loose->transform().parent(), nullptr);
  Vec3 p = loose->transform().position();
  EXPECT_NEAR(p.x, 2, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_NEAR(p.z, 3, 1e-5f);

  GameObject* holder = target.CreateObject("Holder");
  holder->transform().SetLocalPosition({10, 0, 0});
  // Under a given parent the local placement is kept instead of the world one: (0, 0, 1) below a
  // holder at x = 10.
  GameObject* placed = target.Instantiate(*child, &holder->transform());
  EXPECT_EQ(placed->transform().parent(), &holder->transform());
  EXPECT_EQ(placed->transform().localPosition(), (Vec3{0, 0, 1}));
  EXPECT_THAT(EventLog(), IsEmpty());
}

}  // namespace
}  // namespace engine::test
