/*
 * Checks ContentStore against JSON files written into a temporary content root. Each test writes
 * its files, loads through the store or a Runtime, then compares the resulting objects, field
 * values and pointers with the text. Scenes come back owned by the caller, while prefabs, assets
 * and resources come back as raw pointers whose identity shows what is shared and what is copied.
 * The static counter in Mover tells whether a load woke anything.
 */
#include "engine/content/content_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/content/content_error.h"
#include "engine/scene/runtime.h"
#include "tests/engine/content/content_folder.h"
#include "tests/engine/content/test_types.h"

namespace engine::test {
namespace {

// Allows 1e-5 per axis because values that pass through a rotation pick up float rounding. Values
// that are merely read from JSON are compared exactly with EXPECT_EQ instead.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Indexes follow the order in the JSON, and components added by an instance entry come after those
// of its prefab. The result is null when the component at that index is of another type.
template <class T>
T* Nth(const GameObject& go, size_t index) {
  return dynamic_cast<T*>(go.components().at(index).get());
}

// The folder must be declared before the store, because members are constructed in declaration
// order and the store's initializer reads the folder's path. GoogleTest builds a new fixture for
// each test, so no store carries its cache into the next one.
class ContentStoreTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the type names in the JSON are registered
  // before a load looks them up.
  static void SetUpTestSuite() { RegisterTestTypes(); }
  // The counter is static and outlives the fixture, so without this reset the wake-ups of one test
  // would show up in the next.
  void SetUp() override { Mover::awakeCalls = 0; }

  ContentFolder folder_;
  ContentStore store_{folder_.root()};
};

// Its Mover refers to a child object, to a Mover in the same prefab and to an asset, so a test
// that loads it also writes assets/game/settings.json. The z of 5 differs from the position an
// instance entry sets, which makes a changed template visible.
constexpr const char* kEnemyPrefab = R"({"root": {
  "name": "Enemy", "position": [0, 0, 5],
  "components": [{"type": "Mover",
                  "targetObject": {"ref": "Body"},
                  "partner": {"ref": "", "component": "Mover"},
                  "settings": {"asset": "game/settings"}}],
  "children": [{"name": "Body", "components": [{"type": "Marker", "id": 1}]}]}})";

// Closes a cycle with the enemy prefab: these settings name the prefab, and the prefab's Mover
// names these settings.
constexpr const char* kSettings = R"({"type": "TestSettings", "gravity": 9.5,
  "enemyMover": {"prefab": "enemy", "component": "Mover"},
  "enemyBody": {"prefab": "enemy", "ref": "Body"},
  "tags": [{"type": "Tag", "text": "hard"}]})";

// The authored values differ from the C++ defaults, so a field the loader skipped would fail its
// check instead of passing by chance.
TEST_F(ContentStoreTest, SceneBuildsTheHierarchyPlacementAndEveryValueKind) {
  folder_.Write("scenes/S.json", R"({"objects": [
    {"name": "Level", "layer": 6, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [{"name": "Spawn", "position": [0, 0, 1], "active": false},
                  {"name": "Props", "children": [{"name": "Rock"}]}]},
    {"name": "Player", "components": [
      {"type": "Mover", "enabled": false, "flag": true, "count": -3, "speed": 2.5, "label": "hero",
       "size": [1, 2], "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": [0.5, 0.25, 1],
       "weights": [0.5, 1], "points": [[0, 0, 0], [1, 0, 2]]},
      {"type": "Marker", "id": 7}]}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");

  // The JSON holds no scene name; it comes from the name passed to LoadScene.
  EXPECT_EQ(scene->name(), "S");
  EXPECT_FALSE(scene->live());
  ASSERT_EQ(scene->Roots().size(), 2u);
  GameObject* level = scene->Find("Level");
  GameObject* spawn = scene->Find("Level/Spawn");
  ASSERT_NE(scene->Find("Level/Props/Rock"), nullptr);
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(level->layer, 6);
  EXPECT_EQ(level->transform().GetChild(0)->gameObject(), spawn);
  // Switching the child off leaves the parent's own flag alone.
  EXPECT_FALSE(spawn->activeSelf());
  EXPECT_TRUE(level->activeSelf());
  // (0, 0, 1) scaled by 2 and turned 90 degrees about y lands 2 along +x from the parent.
  ExpectNear(spawn->transform().position(), {3, 2, 3});

  GameObject* player = scene->Find("Player");
  auto* mover = Nth<Mover>(*player, 0);
  ASSERT_NE(mover, nullptr);
  EXPECT_FALSE(mover->enabled());
  EXPECT_TRUE(mover->flag);
  EXPECT_EQ(mover->count, -3);
  EXPECT_EQ(mover->speed, 2.5f);
  EXPECT_EQ(mover->label, "hero");
  EXPECT_EQ(mover->size, (Vec2{1, 2}));
  EXPECT_EQ(mover->offset, (Vec3{1, 2, 3}));
  // The rotation is checked by its effect: 90 degrees about y takes forward (0, 0, 1) to right (1,
  // 0, 0). Comparing quaternion parts would be stricter than needed, since q and -q are the same
  // rotation.
  ExpectNear(mover->turn * Vec3::Forward(), Vec3::Right());
  // The JSON gives three numbers, and the fourth component is expected to be filled in as 1.
  EXPECT_EQ(mover->tint, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(mover->weights, (std::vector<float>{0.5f, 1}));
  EXPECT_EQ(mover->points, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 2}}));
  EXPECT_EQ(mover->gameObject(), player);
  EXPECT_EQ(Nth<Marker>(*player, 1)->id, 7);
  // Loading builds components without calling Awake; that waits until the scene goes live.
  EXPECT_EQ(Mover::awakeCalls, 0);
}

// A stands first and refers to Z, which comes later in the file, so references can be filled only
// once the objects they name exist.
TEST_F(ContentStoreTest, ReferencesResolveForwardToObjectsTransformsComponentsAndAssets) {
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings", "gravity": 9.5})");
  folder_.Write("scenes/S.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Mover",
       "targetObject": {"ref": "Z/Child"},
       "targetTransform": {"ref": "Z"},
       "partner": {"ref": "Z/Child", "component": "Mover"},
       "settings": {"asset": "game/settings"},
       "others": [{"ref": "Z/Child"}, null, {"ref": "A"}]}]},
    {"name": "Z", "children": [{"name": "Child", "components": [
       {"type": "Marker"}, {"type": "Mover", "settings": {"asset": "game/settings"}}]}]},
    {"name": "S", "components": [{"type": "SubMarker"},
       {"type": "SubMarkerUser", "sub": {"ref": "S", "component": "Marker"}}]}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");

  GameObject* child = scene->Find("Z/Child");
  auto* mover = scene->Find("A")->GetComponent<Mover>();
  auto* childMover = child->GetComponent<Mover>();
  EXPECT_EQ(mover->targetObject, child);
  EXPECT_EQ(mover->targetTransform, &scene->Find("Z")->transform());
  EXPECT_EQ(mover->partner, childMover);  // the first Mover, not the Marker before it
  // These entries name no component, so the list's element type picks the Mover on each object.
  // The null keeps its place, giving three entries rather than two.
  EXPECT_EQ(mover->others, (std::vector<Mover*>{childMover, nullptr, mover}));

  ASSERT_NE(mover->settings, nullptr);
  EXPECT_EQ(mover->settings->gravity, 9.5f);
  // The path is the name used in the reference, without the assets folder or the .json ending.
  EXPECT_EQ(mover->settings->assetPath, "game/settings");
  EXPECT_EQ(childMover->settings, mover->settings);  // read once, shared
  EXPECT_EQ(store_.LoadAsset("game/settings"), mover->settings);

  // A "component" naming a base type finds a component of a derived type.
  GameObject* s = scene->Find("S");
  EXPECT_EQ(s->GetComponent<SubMarkerUser>()->sub, s->GetComponent<SubMarker>());
}

// Each entry's "type" picks the record class, so one list can mix classes and the test casts every
// element back. The anchor names an object that appears later in the file.
TEST_F(ContentStoreTest, RecordsAreTypedAndTheirReferencesResolveInTheSameFile) {
  folder_.Write("scenes/S.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Mover", "records": [
       {"type": "Waypoint", "position": [1, 0, 0], "anchor": {"ref": "Late"},
        "nested": [{"type": "Tag", "text": "inner"}]},
       {"type": "Tag", "text": "second"}]}]},
    {"name": "Late"}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");

  const RecordList& records = scene->Find("A")->GetComponent<Mover>()->records;
  ASSERT_EQ(records.size(), 2u);
  auto* waypoint = dynamic_cast<Waypoint*>(records[0].get());
  auto* tag = dynamic_cast<Tag*>(records[1].get());
  ASSERT_NE(waypoint, nullptr);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(waypoint->position, (Vec3{1, 0, 0}));
  EXPECT_EQ(waypoint->anchor, scene->Find("Late"));
  ASSERT_EQ(waypoint->nested.size(), 1u);
  // A cast to a reference throws on the wrong type, so it needs no null check. The size assertion
  // above must come first, because it guards the index.
  EXPECT_EQ(dynamic_cast<Tag&>(*waypoint->nested[0]).text, "inner");
  EXPECT_EQ(tag->text, "second");
}

// Loading the settings already pulls in the enemy prefab they refer to. The later LoadPrefab call
// must return that same template, or the pointers compared below would differ.
TEST_F(ContentStoreTest, AssetsReferToPrefabComponentsAndObjectsKeptAsTemplates) {
  folder_.Write("prefabs/enemy.json", kEnemyPrefab);
  folder_.Write("assets/game/settings.json", kSettings);
  auto* settings = dynamic_cast<TestSettings*>(store_.LoadAsset("game/settings"));
  ASSERT_NE(settings, nullptr);

  GameObject* enemy = store_.LoadPrefab("enemy");
  ASSERT_NE(enemy, nullptr);
  auto* templateMover = enemy->GetComponent<Mover>();
  EXPECT_EQ(settings->enemyMover, templateMover);
  EXPECT_EQ(settings->enemyBody, enemy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(dynamic_cast<Tag&>(*settings->tags.at(0)).text, "hard");
  // Inside a prefab, paths start at its root and "" is the root itself.
  EXPECT_EQ(templateMover->targetObject, settings->enemyBody);
  EXPECT_EQ(templateMover->partner, templateMover);
  // The prefab and the asset point at each other: one read of each, no endless recursion.
  EXPECT_EQ(templateMover->settings, settings);
  // Templates live in a scene the store keeps for itself, apart from the scenes it hands out.
  EXPECT_EQ(&enemy->scene(), &store_.templates());
  EXPECT_FALSE(store_.templates().live());
  EXPECT_EQ(Mover::awakeCalls, 0);
}

// Covers an instance entry that overrides the root's own values and also adds a component and a
// child. Watcher comes before the instance in the file, so its references reach a copy that is
// made later.
TEST_F(ContentStoreTest, InstanceEntryCopiesThePrefabAppliesOverridesAndRepointsItsReferences) {
  folder_.Write("prefabs/enemy.json", kEnemyPrefab);
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings"})");
  folder_.Write("scenes/S.json", R"({"objects": [
    {"name": "Watcher", "components": [{"type": "Mover", "targetObject": {"ref": "Level/Enemy1/Body"},
       "partner": {"ref": "Level/Enemy1"}}]},
    {"name": "Level", "children": [
      {"instance": "enemy", "name": "Enemy1", "position": [3, 0, 0], "rotation": [0, 180, 0],
       "scale": [2, 2, 2], "active": false, "layer": 9,
       "components": [{"type": "Marker", "id": 4}], "children": [{"name": "Hat"}]}]}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");

  GameObject* enemy = scene->Find("Level/Enemy1");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(&enemy->scene(), scene.get());
  EXPECT_EQ(enemy->transform().localPosition(), (Vec3{3, 0, 0}));
  // Half a turn about y takes forward (0, 0, 1) to (0, 0, -1).
  ExpectNear(enemy->transform().forward(), {0, 0, -1});
  EXPECT_EQ(enemy->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(enemy->activeSelf());
  EXPECT_EQ(enemy->layer, 9);
  // One Mover from the prefab plus the added Marker makes two; likewise Body plus Hat makes two
  // children.
  ASSERT_EQ(enemy->components().size(), 2u);
  EXPECT_EQ(Nth<Marker>(*enemy, 1)->id, 4);
  ASSERT_EQ(enemy->transform().childCount(), 2);
  GameObject* body = scene->Find("Level/Enemy1/Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(scene->Find("Level/Enemy1/Hat"), nullptr);

  // The copy's references point into the copy; the asset is shared.
  auto* mover = Nth<Mover>(*enemy, 0);
  GameObject* templateRoot = store_.LoadPrefab("enemy");
  EXPECT_EQ(mover->targetObject, body);
  EXPECT_EQ(mover->partner, mover);
  // Unlike object and component references, an asset reference is not repointed: copy and template
  // hold the same settings.
  EXPECT_EQ(mover->settings, templateRoot->GetComponent<Mover>()->settings);
  EXPECT_NE(mover->settings, nullptr);

  // The scene refers into the instance by the overridden name.
  auto* watcher = scene->Find("Watcher")->GetComponent<Mover>();
  EXPECT_EQ(watcher->targetObject, body);
  EXPECT_EQ(watcher->partner, mover);

  // The template is untouched by the overrides.
  EXPECT_EQ(templateRoot->name, "Enemy");
  EXPECT_EQ(templateRoot->transform().localPosition(), (Vec3{0, 0, 5}));
  EXPECT_TRUE(templateRoot->activeSelf());
  EXPECT_EQ(templateRoot->components().size(), 1u);
}

// The enemy is copied twice into the squad template, and the squad is copied again into the scene,
// so each reference has to be repointed at both stages.
TEST_F(ContentStoreTest, PrefabInstancesInsideAPrefabArePointedAtThroughEveryCopy) {
  folder_.Write("prefabs/enemy.json", kEnemyPrefab);
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings"})");
  folder_.Write("prefabs/squad.json", R"({"root": {"name": "Squad",
    "components": [{"type": "Mover", "others": [{"ref": "E1"}, {"ref": "E2", "component": "Mover"}]}],
    "children": [{"instance": "enemy", "name": "E1"}, {"instance": "enemy", "name": "E2"}]}})");
  folder_.Write("scenes/S.json", R"({"objects": [{"instance": "squad"}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");

  // The instance entry gives no name, so the copy keeps the prefab's name, Squad.
  GameObject* squad = scene->Find("Squad");
  ASSERT_NE(squad, nullptr);
  auto* e1 = scene->Find("Squad/E1")->GetComponent<Mover>();
  auto* e2 = scene->Find("Squad/E2")->GetComponent<Mover>();
  EXPECT_EQ(squad->GetComponent<Mover>()->others, (std::vector<Mover*>{e1, e2}));
  // E2 must point at its own Body, not at the one under E1 or in a template.
  EXPECT_EQ(e2->targetObject, scene->Find("Squad/E2/Body"));
}

// Reading a leads to b, which refers back to a before a is finished. The store therefore has to
// hand out the unfinished a rather than read it again.
TEST_F(ContentStoreTest, AssetsMayReferToEachOther) {
  folder_.Write("assets/a.json", R"({"type": "TestSettings", "fallback": {"asset": "b"}})");
  folder_.Write("assets/b.json", R"({"type": "TestSettings", "fallback": {"asset": "a"}})");
  auto* a = dynamic_cast<TestSettings*>(store_.LoadAsset("a"));
  auto* b = dynamic_cast<TestSettings*>(store_.LoadAsset("b"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->fallback, b);
  EXPECT_EQ(b->fallback, a);
}

TEST_F(ContentStoreTest, ResourcesAreReadOnceAndAMissingOneIsNull) {
  folder_.Write("resources/CanvasFade.json", R"({"root": {"name": "Fade"}})");
  // The missing name ends in the name of a resource that exists, so a lookup by partial match
  // would fail here.
  EXPECT_EQ(store_.LoadResource("CustomCanvasFade"), nullptr);
  GameObject* fade = store_.LoadResource("CanvasFade");
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->name, "Fade");
  EXPECT_EQ(store_.LoadResource("CanvasFade"), fade);
  // A name that climbs out of the resources folder is an error, not a missing resource, so it
  // throws instead of returning null.
  EXPECT_THROW(store_.LoadResource("../CanvasFade"), ContentError);
}

TEST_F(ContentStoreTest, AFailedLoadKeepsNothingOfWhatItRead) {
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings", "gravity": 1})");
  folder_.Write("prefabs/enemy.json", kEnemyPrefab);
  // The prefab and its asset read fine; the scene fails after them.
  folder_.Write("scenes/S.json",
                R"({"objects": [{"instance": "enemy"}, {"name": "Bad", "layer": -1}]})");
  // The negative layer on the second object fails the whole call, after the first object has
  // already brought in the prefab and its settings.
  EXPECT_THROW(store_.LoadScene("S"), ContentError);
  EXPECT_TRUE(store_.templates().objects().empty());

  // Edited files are read afresh: nothing from the failed call was cached.
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings", "gravity": 2})");
  folder_.Write("scenes/S.json", R"({"objects": [{"instance": "enemy"}]})");
  std::unique_ptr<Scene> scene = store_.LoadScene("S");
  // A gravity of 1 here would mean that the settings, or a prefab pointing at them, had survived
  // the failed load.
  EXPECT_EQ(scene->Find("Enemy")->GetComponent<Mover>()->settings->gravity, 2.0f);

  // A bad resource is reported each time until it is fixed, then read.
  folder_.Write("resources/Fade.json", R"({"root": {"name": "Fade", "layer": "ui"}})");
  EXPECT_THROW(store_.LoadResource("Fade"), ContentError);
  // The second call must throw as well: a failure remembered as a missing resource would return
  // null here.
  EXPECT_THROW(store_.LoadResource("Fade"), ContentError);
  folder_.Write("resources/Fade.json", R"({"root": {"name": "Fade", "layer": 5}})");
  ASSERT_NE(store_.LoadResource("Fade"), nullptr);
  EXPECT_EQ(store_.LoadResource("Fade")->layer, 5);
}

TEST_F(ContentStoreTest, TheRuntimeMakesALoadedSceneLiveButNeverTheTemplates) {
  folder_.Write("prefabs/enemy.json", kEnemyPrefab);
  folder_.Write("assets/game/settings.json", R"({"type": "TestSettings"})");
  folder_.Write("scenes/S.json", R"({"objects": [
    {"name": "Player", "components": [{"type": "Mover"}]}, {"instance": "enemy"}]})");
  Runtime runtime;
  // The runtime is given a pointer to the store before it is asked for a scene by name. The store
  // is a fixture member, so it outlives this local runtime.
  runtime.SetContentSource(&store_);
  runtime.LoadScene("S");
  EXPECT_EQ(runtime.activeScene().name(), "S");
  EXPECT_TRUE(runtime.activeScene().live());
  EXPECT_EQ(Mover::awakeCalls, 2);  // the player's and the instance's, not the template's
  EXPECT_FALSE(store_.templates().live());
}

}  // namespace
}  // namespace engine::test
