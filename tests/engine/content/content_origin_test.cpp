// Every object and component the store builds names the file and JSON path it was written at,
// and copies keep naming the place their values came from.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/scene/content_origin.h"
#include "tests/engine/content/content_folder.h"
#include "tests/engine/content/test_types.h"

namespace engine::test {
namespace {

// Authors one prefab and one scene that instances it, so each value in the loaded scene comes from
// one of two known files. gtest makes a new fixture for every test, so each gets its own folder,
// store and scene.
class ContentOriginTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { RegisterTestTypes(); }

  void SetUp() override {
    folder_.Write("prefabs/enemy.json", R"({"root": {
      "name": "Enemy",
      "components": [{"type": "Marker", "id": 1}, {"type": "Mover", "speed": 2}],
      "children": [{"name": "Body", "components": [{"type": "Marker", "id": 2}]}]}})");
    // The expected JSON paths count positions in these arrays: Level is objects[0], Boss is
    // children[1] under it and Player is objects[1]. Reordering entries here, or in the prefab,
    // changes the paths the tests below must expect.
    folder_.Write("scenes/S.json", R"({"objects": [
      {"name": "Level", "children": [
        {"name": "Spawn"},
        {"instance": "enemy", "name": "Boss", "components": [{"type": "Marker", "id": 9}]}]},
      {"name": "Player", "components": [{"type": "Marker", "id": 3}, {"type": "Mover"}]}]})");
    scene_ = store_.LoadScene("S");
  }

  GameObject& Find(const char* path) const {
    GameObject* found = scene_->Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }

  ContentFolder folder_;
  // Built from folder_.root(), so folder_ has to stay declared above it: members are initialised
  // in declaration order.
  ContentStore store_{folder_.root()};
  std::unique_ptr<Scene> scene_;
};

// One row of the table. The place is a function and not a value because the table is built before
// any fixture has loaded a scene.
struct PlaceCase {
  const char* name;
  // The place of some field of a part of the scene loaded by the fixture.
  std::function<ContentPlace(ContentOriginTest&, Scene& other)> place;
  // For an object or component made by code there is no file, and this is a description of it,
  // such as: object "Made".
  const char* file;
  const char* jsonPath;
};

class ContentOriginPlaces : public ContentOriginTest,
                            public ::testing::WithParamInterface<PlaceCase> {
 public:
  using ContentOriginTest::Find;
};

// A place is the path of the part plus the field name, whether or not the JSON sets that field.
// Player's Mover is the second component of the second object and has no "speed" in the scene, yet
// its place is objects[1].components[1].speed. Without a field name the path stops at the part
// itself.
const PlaceCase kPlaces[] = {
    {"SceneObject", [](auto& t, Scene&) { return FieldPlace(t.Find("Player"), "layer"); },
     "scenes/S.json", "objects[1].layer"},
    {"SceneComponent",
     [](auto& t, Scene&) { return FieldPlace(*t.Find("Player").components()[1], "speed"); },
     "scenes/S.json", "objects[1].components[1].speed"},
    {"NestedSceneObject", [](auto& t, Scene&) { return FieldPlace(t.Find("Level/Spawn")); },
     "scenes/S.json", "objects[0].children[0]"},
    // An instance is its prefab's copy: its values were written in the prefab.
    {"InstanceRoot", [](auto& t, Scene&) { return FieldPlace(t.Find("Level/Boss"), "layer"); },
     "prefabs/enemy.json", "root.layer"},
    {"InstanceComponent",
     [](auto& t, Scene&) { return FieldPlace(*t.Find("Level/Boss").components()[1], "speed"); },
     "prefabs/enemy.json", "root.components[1].speed"},
    {"InstanceChildComponent",
     [](auto& t, Scene&) { return FieldPlace(*t.Find("Level/Boss/Body").components()[0], "id"); },
     "prefabs/enemy.json", "root.children[0].components[0].id"},
    // A component the instance entry adds is written in the scene, after the prefab's two.
    {"ComponentAddedByTheInstanceEntry",
     [](auto& t, Scene&) { return FieldPlace(*t.Find("Level/Boss").components()[2], "id"); },
     "scenes/S.json", "objects[0].children[1].components[0].id"},
    // A copy made at run time, as a pool or a spawner makes one, of a copy in the scene.
    {"CopyOfAnInstance",
     [](auto& t, Scene& other) {
       // Copies a copy: the first child is Body, whose Marker was written in the prefab, and that
       // place must survive both steps.
       GameObject* copy = other.Instantiate(t.Find("Level/Boss"));
       return FieldPlace(*copy->transform().GetChild(0)->gameObject()->components()[0], "id");
     },
     "prefabs/enemy.json", "root.children[0].components[0].id"},
    {"CodeMadeComponent",
     [](auto& t, Scene&) {
       // The parameter is `auto&`, so the type of `t` is dependent and the member template call
       // needs the `template` keyword.
       return FieldPlace(*t.Find("Level/Spawn").template AddComponent<Marker>(), "id");
     },
     "Marker on \"Level/Spawn\"", "id"},
    {"CodeMadeObject",
     [](auto&, Scene& other) { return FieldPlace(*other.CreateObject("Made"), "layer"); },
     "object \"Made\"", "layer"},
};

TEST_P(ContentOriginPlaces, NameTheFileAndJsonPathWhereTheValueWasWritten) {
  const PlaceCase& c = GetParam();
  // A second, empty scene for the rows that create objects at run time; the other rows ignore it.
  Scene other("Other");
  ContentPlace place = c.place(*this, other);
  EXPECT_EQ(place.file, c.file);
  EXPECT_EQ(place.jsonPath, c.jsonPath);
}

// The row names become the ends of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ContentOriginPlaces, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentOriginTest, MessagesAndErrorsUseTheLoadersForm) {
  const Component& mover = *Find("Level/Boss").components()[1];
  EXPECT_EQ(ContentMessage(mover, "speed", "expected a number from 0.01 to 2, got -1"),
            "prefabs/enemy.json: root.components[1].speed: expected a number from 0.01 to 2, "
            "got -1");
  ContentError error(FieldPlace(mover, "speed"), "expected a number");
  EXPECT_EQ(error.file(), "prefabs/enemy.json");
  EXPECT_EQ(error.jsonPath(), "root.components[1].speed");
  EXPECT_STREQ(error.what(), "prefabs/enemy.json: root.components[1].speed: expected a number");
}

// Compares addresses, not contents: a second load must hand out the very records of the first,
// while an object and its component keep separate ones.
TEST_F(ContentOriginTest, ASceneReadAgainReusesItsRecords) {
  const ContentOrigin* player = Find("Player").origin();
  const ContentOrigin* marker = Find("Player").components()[0]->origin();
  std::unique_ptr<Scene> again = store_.LoadScene("S");
  EXPECT_EQ(again->Find("Player")->origin(), player);
  EXPECT_EQ(again->Find("Player")->components()[0]->origin(), marker);
  EXPECT_NE(player, marker);
}

// 0.01f is really about 0.00999999978, so the short text shows that the digits are chosen for a
// float and not for the double it widens to.
TEST(NumberText, WritesTheShortestFormOfAFloat) {
  const std::pair<float, const char*> cases[] = {
      {0.01f, "0.01"}, {-1.0f, "-1"}, {2.5f, "2.5"}, {3e38f, "3e+38"}, {1000.0f, "1000"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(NumberText(value), text);
  }
}

}  // namespace
}  // namespace engine::test
