/*
 * Feeds broken and oversized content to a ContentStore and checks the ContentError that comes
 * back: the file it names, the JSON path and the problem text. Two tables drive most of it. A row
 * of the first holds the files to write, the load to make and the expected error; a row of the
 * second holds a generator that builds content for a given count, run once at the limit and once
 * just above it. Files are written before the store loads them, and the test types must be
 * registered first. Two plain tests cover file size and bracket nesting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/content_limits.h"
#include "engine/content/content_store.h"
#include "engine/content/json_text.h"
#include "tests/engine/content/content_folder.h"
#include "tests/engine/content/test_types.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;
using Files = std::vector<std::pair<std::string, std::string>>;

// A scene whose first object "A" carries one Mover with the given members; "B" has a Marker and
// a child "C".
std::string MoverScene(const std::string& moverMembers) {
  // moverMembers is raw JSON text such as "speed": 1, without a leading comma; the comma is added
  // here only when there is something to separate, since a trailing one would be invalid JSON. The
  // Mover is the first component of the first object, which is why so many expected paths begin
  // with objects[0].components[0].
  return R"({"objects": [{"name": "A", "components": [{"type": "Mover")" +
         (moverMembers.empty() ? "" : ", " + moverMembers) +
         R"(}]}, {"name": "B", "components": [{"type": "Marker"}], "children": [{"name": "C"}]}]})";
}

// "A" carries a Needy with the given members (its required references set unless they are
// given); "B" carries the Marker they may point at.
std::string NeedyScene(const std::string& needyMembers) {
  // The comma after the type is part of the fixed text, so needyMembers must hold at least one
  // member or the result is not valid JSON.
  return R"({"objects": [{"name": "A", "components": [{"type": "Needy", )" + needyMembers +
         R"(}]}, {"name": "B", "components": [{"type": "Marker"}]}]})";
}
// A JSON fragment to splice in as a member value or a list entry; it resolves only in scenes where
// "B" carries a Marker.
constexpr const char* kMarkerRef = R"({"ref": "B", "component": "Marker"})";

// The comma after the name is fixed here too, so objectMembers must not be empty. The members land
// on the object itself, giving paths such as objects[0].layer.
std::string ObjectScene(const std::string& objectMembers) {
  return R"({"objects": [{"name": "A", )" + objectMembers + "}]}";
}

// Selects which load function of ContentStore a case calls.
enum class Load { Scene, Prefab, Resource, Asset };

// One row of the error table. The last two fields have defaults, so a row that loads the usual
// scene stops after the expectation, while prefab, resource and asset rows must give both.
struct ErrorCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only characters
  // that GoogleTest accepts there.
  const char* name;
  Files files;  // written under the content root; "scenes/S.json" is loaded unless `load` says
  // The file the error must blame, relative to the content root and with its extension. It need
  // not be the one loaded: PrefabsInstanceEachOther loads prefab "a", but the instance that closes
  // the cycle stands in prefabs/b.json, so that is the file expected.
  const char* file;
  // Indices count from 0. The path is empty when the problem concerns the whole file, such as a
  // missing file or invalid JSON. A missing "type" or "name" is reported at the object that lacks
  // it, whereas a required reference that is left out is reported at the path it would have had.
  const char* jsonPath;
  // Only a part of the problem text, so wording around it may change without breaking the case.
  const char* expectation;
  Load load = Load::Scene;
  // The name passed to the load call, without folder or extension: "S" stands for scenes/S.json,
  // and "bad" with Load::Asset for assets/bad.json.
  const char* loadPath = "S";
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// output; without it the struct would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ContentErrors : public ::testing::TestWithParam<ErrorCase> {
 protected:
  // Runs once before the first test of the suite, so that types such as Mover, Marker and Needy
  // are known when the content names them.
  static void SetUpTestSuite() { RegisterTestTypes(); }
};

// Written for every error case, so that references into a prefab or an asset have a real target.
// The details matter to the table: "Body" carries a Marker but no Mover, which
// PrefabComponentMissing needs, and assets/other.json has a different type from the one the
// "settings" field holds, which AssetOfWrongType needs.
const Files kShared = {
    {"prefabs/enemy.json",
     R"({"root": {"name": "Enemy", "components": [{"type": "Mover"}],
                  "children": [{"name": "Body", "components": [{"type": "Marker"}]}]}})"},
    {"assets/settings.json", R"({"type": "TestSettings", "gravity": 9.8})"},
    {"assets/other.json", R"({"type": "OtherAsset", "value": 1})"},
};

// Writes the shared files and then the case's own, makes the one load the case asks for and
// compares the parts of the error separately. An exception of another type is not caught here, so
// GoogleTest reports it as a failure.
TEST_P(ContentErrors, NameFileJsonPathAndExpectation) {
  const ErrorCase& c = GetParam();
  // Each case gets its own folder and store, so files and loaded content do not carry over between
  // cases.
  ContentFolder folder;
  for (const auto& [path, text] : kShared) {
    folder.Write(path, text);
  }
  for (const auto& [path, text] : c.files) {
    folder.Write(path, text);
  }
  ContentStore store(folder.root());
  try {
    // All four calls take the same loadPath; the chosen call decides which content folder the name
    // is looked up in, as the expected file names show.
    switch (c.load) {
      case Load::Scene:
        store.LoadScene(c.loadPath);
        break;
      case Load::Prefab:
        store.LoadPrefab(c.loadPath);
        break;
      case Load::Resource:
        store.LoadResource(c.loadPath);
        break;
      case Load::Asset:
        store.LoadAsset(c.loadPath);
        break;
    }
    // Reached only when the load returns normally, which means that the broken content was
    // accepted.
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    // File and path are compared in full, so an error blamed on a neighbouring element or on the
    // file that contains the reference's target fails the case.
    EXPECT_EQ(e.file(), c.file);
    EXPECT_EQ(e.jsonPath(), c.jsonPath);
    EXPECT_THAT(e.problem(), HasSubstr(c.expectation));
    // Builds the expected start of what(): "scenes/S.json: objects[0].tag: " for UnknownObjectKey.
    // With an empty path the second part is dropped as a whole, leaving "scenes/S.json: " and no
    // stray colon.
    std::string prefix = std::string(c.file) + ": " +
                         (std::string(c.jsonPath).empty() ? "" : std::string(c.jsonPath) + ": ");
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
  }
}

// Each row breaks one thing, so that only one error can be the expected one. Positions in the text
// are exact: InvalidJson has its stray "}" as the 16th character of the second line, after the
// comma in column 15. In a cycle the chain starts at the prefab first loaded and ends at the
// repeated one: loading "a" instances "b", whose root instances "a" again, giving a -> b -> a with
// the error at root.instance of b. A new row needs the full JSON path, counted from the root of
// the file it blames.
const ErrorCase kCases[] = {
    // Types and fields.
    {"UnknownComponentType",
     {{"scenes/S.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
     "scenes/S.json",
     "objects[0].components[0].type",
     "unknown type \"Nope\""},
    {"ComponentTypeThatIsAnAsset",
     {{"scenes/S.json",
       R"({"objects": [{"name": "A", "components": [{"type": "TestSettings"}]}]})"}},
     "scenes/S.json",
     "objects[0].components[0].type",
     "is an asset type, expected a component"},
    {"AbstractComponentType",
     {{"scenes/S.json",
       R"({"objects": [{"name": "A", "components": [{"type": "AbstractPart"}]}]})"}},
     "scenes/S.json",
     "objects[0].components[0].type",
     "abstract"},
    {"ComponentWithoutType",
     {{"scenes/S.json", R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})"}},
     "scenes/S.json",
     "objects[0].components[0]",
     "needs a \"type\""},
    {"UnknownField",
     {{"scenes/S.json", MoverScene(R"("spd": 1)")}},
     "scenes/S.json",
     "objects[0].components[0].spd",
     "unknown field \"spd\" of type Mover"},
    {"UnknownObjectKey",
     {{"scenes/S.json", ObjectScene(R"("tag": "x")")}},
     "scenes/S.json",
     "objects[0].tag",
     "unknown key \"tag\""},
    {"ObjectWithoutName",
     {{"scenes/S.json", R"({"objects": [{"name": "A"}, {"layer": 1}]})"}},
     "scenes/S.json",
     "objects[1]",
     "needs a \"name\""},
    {"UnknownTopLevelKey",
     {{"scenes/S.json", R"({"objects": [], "extra": 1})"}},
     "scenes/S.json",
     "extra",
     "unknown key \"extra\""},
    {"SceneWithoutObjects",
     {{"scenes/S.json", R"({})"}},
     "scenes/S.json",
     "",
     "needs an \"objects\" array"},

    // Value kinds.
    {"FloatGivenString",
     {{"scenes/S.json", MoverScene(R"("speed": "fast")")}},
     "scenes/S.json",
     "objects[0].components[0].speed",
     "expected a number, got a string"},
    {"IntGivenFraction",
     {{"scenes/S.json", MoverScene(R"("count": 1.5)")}},
     "scenes/S.json",
     "objects[0].components[0].count",
     "expected an integer, got the number 1.5"},
    {"IntOutOfRange",
     {{"scenes/S.json", MoverScene(R"("count": 3000000000)")}},
     "scenes/S.json",
     "objects[0].components[0].count",
     "out of range"},
    {"FloatOutOfRange",
     {{"scenes/S.json", MoverScene(R"("speed": 1e39)")}},
     "scenes/S.json",
     "objects[0].components[0].speed",
     "out of the range of a float"},
    {"BoolGivenNumber",
     {{"scenes/S.json", MoverScene(R"("flag": 1)")}},
     "scenes/S.json",
     "objects[0].components[0].flag",
     "expected true or false"},
    {"Vec3WithTwoNumbers",
     {{"scenes/S.json", MoverScene(R"("offset": [1, 2])")}},
     "scenes/S.json",
     "objects[0].components[0].offset",
     "expected [x, y, z] (3 numbers)"},
    {"Vec2ElementNotANumber",
     {{"scenes/S.json", MoverScene(R"("size": [1, "2"])")}},
     "scenes/S.json",
     "objects[0].components[0].size[1]",
     "expected a number"},
    {"ColorWithFiveNumbers",
     {{"scenes/S.json", MoverScene(R"("tint": [1, 1, 1, 1, 1])")}},
     "scenes/S.json",
     "objects[0].components[0].tint",
     "3 or 4 numbers"},
    {"EulerGivenQuaternion",
     {{"scenes/S.json", MoverScene(R"("turn": [1, 0, 0, 0])")}},
     "scenes/S.json",
     "objects[0].components[0].turn",
     "Euler angles"},
    {"PointListEntryBad",
     {{"scenes/S.json", MoverScene(R"("points": [[0, 0, 0], [1, 2]])")}},
     "scenes/S.json",
     "objects[0].components[0].points[1]",
     "expected [x, y, z]"},
    {"PositionElementBad",
     {{"scenes/S.json", ObjectScene(R"("position": [1, null, 3])")}},
     "scenes/S.json",
     "objects[0].position[1]",
     "expected a number, got null"},
    {"LayerOutOfRange",
     {{"scenes/S.json", ObjectScene(R"("layer": 32)")}},
     "scenes/S.json",
     "objects[0].layer",
     "out of range (0 to 31)"},
    {"ChildrenNotAnArray",
     {{"scenes/S.json", ObjectScene(R"("children": {})")}},
     "scenes/S.json",
     "objects[0].children",
     "expected an array of objects"},

    // Records.
    {"RecordOfComponentType",
     {{"scenes/S.json", MoverScene(R"("records": [{"type": "Marker"}])")}},
     "scenes/S.json",
     "objects[0].components[0].records[0].type",
     "is a component type, expected a record type"},
    {"RecordWithoutType",
     {{"scenes/S.json", MoverScene(R"("records": [{"text": "x"}])")}},
     "scenes/S.json",
     "objects[0].components[0].records[0]",
     "needs a \"type\""},
    {"RecordUnknownField",
     {{"scenes/S.json", MoverScene(R"("records": [{"type": "Tag", "txt": "x"}])")}},
     "scenes/S.json",
     "objects[0].components[0].records[0].txt",
     "unknown field \"txt\" of type Tag"},
    {"NestedRecordFieldBad",
     {{"scenes/S.json",
       MoverScene(R"("records": [{"type": "Waypoint", "nested": [{"type": "Tag", "text": 5}]}])")}},
     "scenes/S.json",
     "objects[0].components[0].records[0].nested[0].text",
     "expected a string"},

    // References: shape, dangling, wrong target type.
    {"ReferenceNotAnObject",
     {{"scenes/S.json", MoverScene(R"("targetObject": "B")")}},
     "scenes/S.json",
     "objects[0].components[0].targetObject",
     "expected a reference"},
    {"ReferenceUnknownKey",
     {{"scenes/S.json", MoverScene(R"("targetObject": {"ref": "B", "component": "Marker"})")}},
     "scenes/S.json",
     "objects[0].components[0].targetObject.component",
     "unknown key"},
    {"ObjectPathNotFound",
     {{"scenes/S.json", MoverScene(R"("targetObject": {"ref": "B/D"})")}},
     "scenes/S.json",
     "objects[0].components[0].targetObject.ref",
     "no object \"B/D\""},
    {"TransformPathNotFound",
     {{"scenes/S.json", MoverScene(R"("targetTransform": {"ref": "Nope"})")}},
     "scenes/S.json",
     "objects[0].components[0].targetTransform.ref",
     "no object \"Nope\""},
    {"ComponentNotOnObject",
     {{"scenes/S.json", MoverScene(R"("partner": {"ref": "B/C", "component": "Mover"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.component",
     "object \"B/C\" has no Mover component"},
    {"ComponentOfFieldTypeNotOnObject",
     {{"scenes/S.json", MoverScene(R"("partner": {"ref": "B"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.ref",
     "has no Mover component"},
    {"ComponentOfUnrelatedType",
     {{"scenes/S.json", MoverScene(R"("partner": {"ref": "B", "component": "Marker"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.component",
     "holds a Mover reference; a Marker is not one"},
    {"ComponentBaseFoundButNotFieldType",
     {{"scenes/S.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Marker"},
            {"type": "SubMarkerUser", "sub": {"ref": "A", "component": "Marker"}}]}]})"}},
     "scenes/S.json",
     "objects[0].components[1].sub.component",
     "is of type Marker, but field \"sub\" holds a SubMarker"},
    {"ComponentListEntryDangling",
     {{"scenes/S.json", MoverScene(R"("others": [{"ref": "A"}, null, {"ref": "Z"}])")}},
     "scenes/S.json",
     "objects[0].components[0].others[2].ref",
     "no object \"Z\""},
    {"AssetMissing",
     {{"scenes/S.json", MoverScene(R"("settings": {"asset": "nope"})")}},
     "scenes/S.json",
     "objects[0].components[0].settings.asset",
     "asset \"nope\" not found (no file assets/nope.json)"},
    {"AssetOfWrongType",
     {{"scenes/S.json", MoverScene(R"("settings": {"asset": "other"})")}},
     "scenes/S.json",
     "objects[0].components[0].settings.asset",
     "asset \"other\" is of type OtherAsset, but field \"settings\" holds a TestSettings"},
    {"AssetReferenceGivenObjectPath",
     {{"scenes/S.json", MoverScene(R"("settings": {"ref": "A"})")}},
     "scenes/S.json",
     "objects[0].components[0].settings.ref",
     "unknown key \"ref\""},
    {"PrefabComponentMissing",
     {{"scenes/S.json",
       MoverScene(R"("partner": {"prefab": "enemy", "ref": "Body", "component": "Mover"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.component",
     "object \"Body\" of prefab \"enemy\" has no Mover component"},
    {"PrefabObjectPathNotFound",
     {{"scenes/S.json", MoverScene(R"("targetObject": {"prefab": "enemy", "ref": "Legs"})")}},
     "scenes/S.json",
     "objects[0].components[0].targetObject.ref",
     "no object \"Legs\" in prefab \"enemy\""},
    {"PrefabFileMissing",
     {{"scenes/S.json", MoverScene(R"("partner": {"prefab": "ghost", "component": "Mover"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.prefab",
     "prefab \"ghost\" not found (no file prefabs/ghost.json)"},
    {"InstanceFileMissing",
     {{"scenes/S.json", R"({"objects": [{"instance": "ghost"}]})"}},
     "scenes/S.json",
     "objects[0].instance",
     "prefab \"ghost\" not found"},
    {"AssetFileHasNoObjects",
     {{"assets/bad.json", R"({"type": "TestSettings", "enemyBody": {"ref": "Enemy"}})"}},
     "assets/bad.json",
     "enemyBody.ref",
     "an asset file has no objects",
     Load::Asset,
     "bad"},

    // Paths from content stay inside the content root.
    {"InstancePathWithDotDot",
     {{"scenes/S.json", R"({"objects": [{"instance": "../enemy"}]})"}},
     "scenes/S.json",
     "objects[0].instance",
     "must not contain \"..\""},
    {"InstancePathAbsolute",
     {{"scenes/S.json", R"({"objects": [{"instance": "/tmp/enemy"}]})"}},
     "scenes/S.json",
     "objects[0].instance",
     "must be relative"},
    {"AssetPathWithBackslash",
     {{"scenes/S.json", MoverScene(R"("settings": {"asset": "a\\settings"})")}},
     "scenes/S.json",
     "objects[0].components[0].settings.asset",
     "not '\\'"},
    {"PrefabPathWithEmptySegment",
     {{"scenes/S.json", MoverScene(R"("partner": {"prefab": "a//enemy"})")}},
     "scenes/S.json",
     "objects[0].components[0].partner.prefab",
     "empty folder name"},
    {"SceneNameEscapingRoot",
     {},
     "scenes/../x.json",
     "",
     "must not contain \"..\"",
     Load::Scene,
     "../x"},

    // Cycles between files.
    {"PrefabInstancesItself",
     {{"prefabs/loop.json", R"({"root": {"name": "L", "children": [{"instance": "loop"}]}})"}},
     "prefabs/loop.json",
     "root.children[0].instance",
     "cycle prefabs/loop.json -> prefabs/loop.json",
     Load::Prefab,
     "loop"},
    {"PrefabsInstanceEachOther",
     {{"prefabs/a.json", R"({"root": {"name": "A", "children": [{"instance": "b"}]}})"},
      {"prefabs/b.json", R"({"root": {"instance": "a"}})"}},
     "prefabs/b.json",
     "root.instance",
     "cycle prefabs/a.json -> prefabs/b.json -> prefabs/a.json",
     Load::Prefab,
     "a"},
    {"ReferenceIntoPrefabStillBeingBuilt",
     // b is instanced while a is built; b's reference needs a's objects, which do not exist yet.
     {{"prefabs/a.json", R"({"root": {"name": "A", "children": [{"instance": "b"}]}})"},
      {"prefabs/b.json",
       R"({"root": {"name": "B", "components": [{"type": "Mover",
            "targetObject": {"prefab": "a"}}]}})"}},
     "prefabs/b.json",
     "root.components[0].targetObject.prefab",
     "cycle",
     Load::Prefab,
     "a"},

    // Whole files.
    {"SceneFileMissing", {}, "scenes/Nope.json", "", "file not found", Load::Scene, "Nope"},
    {"InvalidJson",
     {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     "scenes/S.json",
     "",
     "invalid JSON: parse error at line 2, column 16"},
    {"EmptyFile", {{"scenes/S.json", ""}}, "scenes/S.json", "", "invalid JSON"},
    {"NestedTooDeep",
     {{"scenes/S.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "points": )" +
           std::string(70, '[') + std::string(70, ']') + "}]}]}"}},
     "scenes/S.json",
     "",
     "nested deeper than 64"},
    {"PrefabWithoutRoot",
     {{"prefabs/p.json", R"({})"}},
     "prefabs/p.json",
     "",
     "needs a \"root\" object",
     Load::Prefab,
     "p"},
    {"PrefabUnknownTopLevelKey",
     {{"prefabs/p.json", R"({"name": "P"})"}},
     "prefabs/p.json",
     "name",
     "unknown key \"name\"",
     Load::Prefab,
     "p"},
    {"ResourcePresentButBad",
     {{"resources/Fade.json", R"({"root": {"name": 3}})"}},
     "resources/Fade.json",
     "root.name",
     "expected a string",
     Load::Resource,
     "Fade"},
    {"AssetTypeNotAnAsset",
     {{"assets/x.json", R"({"type": "Mover"})"}},
     "assets/x.json",
     "type",
     "is a component type, expected an asset type",
     Load::Asset,
     "x"},
    {"AssetFieldUnknown",
     {{"assets/x.json", R"({"type": "OtherAsset", "valu": 1})"}},
     "assets/x.json",
     "valu",
     "unknown field \"valu\" of type OtherAsset (did you mean \"value\"?) (its fields: value)",
     Load::Asset,
     "x"},
    // Required references.
    {"RequiredReferenceLeftOut",
     {{"scenes/S.json", NeedyScene(std::string(R"("markers": [)") + kMarkerRef + "]")}},
     "scenes/S.json",
     "objects[0].components[0].marker",
     "required reference Needy.marker is not set"},
    {"RequiredReferenceNull",
     {{"scenes/S.json",
       NeedyScene(std::string(R"("marker": null, "markers": [)") + kMarkerRef + "]")}},
     "scenes/S.json",
     "objects[0].components[0].marker",
     "required reference Needy.marker is not set"},
    {"RequiredListEmpty",
     {{"scenes/S.json",
       NeedyScene(std::string(R"("marker": )") + kMarkerRef + R"(, "markers": [])")}},
     "scenes/S.json",
     "objects[0].components[0].markers",
     "required reference Needy.markers lists nothing"},
    {"RequiredListEntryNull",
     {{"scenes/S.json", NeedyScene(std::string(R"("marker": )") + kMarkerRef + R"(, "markers": [)" +
                                   kMarkerRef + ", null]")}},
     "scenes/S.json",
     "objects[0].components[0].markers[1]",
     "required reference Needy.markers has an entry that is not set"},
    {"RequiredReferenceOfARecord",
     {{"scenes/S.json",
       NeedyScene(std::string(R"("marker": )") + kMarkerRef + R"(, "markers": [)" + kMarkerRef +
                  R"(], "pins": [{"type": "Pinned", "anchor": {"ref": "B"}},
                                                  {"type": "Pinned"}])")}},
     "scenes/S.json",
     "objects[0].components[0].pins[1].anchor",
     "required reference Pinned.anchor is not set"},
    {"AssetCodePathMissing",
     {},
     "assets/missing.json",
     "",
     "file not found",
     Load::Asset,
     "missing"},
};

// Names each test after its case, as in
// Table/ContentErrors.NameFileJsonPathAndExpectation/UnknownField, in place of a bare index.
// GoogleTest requires these names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Table, ContentErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The padding alone is as long as the limit, and the JSON around it adds 26 bytes, so the file is
// just too large.
TEST(ContentFileLimits, LargerThanFourMebibytesIsRefusedBeforeParsing) {
  RegisterTestTypes();
  ContentFolder folder;
  // Valid JSON, only too long: the refusal must come from the size, not from a parse error.
  std::string text = R"({"objects": [], "pad": ")" + std::string(kMaxContentFileBytes, 'x') + "\"}";
  // The file goes through the store and not straight to the parser, so the refusal is tested as a
  // scene load meets it.
  folder.Write("scenes/Big.json", text);
  ContentStore store(folder.root());
  try {
    store.LoadScene("Big");
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "scenes/Big.json");
    // This text is what tells a refusal for size from one for the unknown key "pad", which would
    // also raise a ContentError for this file.
    EXPECT_THAT(e.problem(), HasSubstr("larger than the 4 MiB"));
  }
}

// Calls the parser directly, without a folder or a store; the file name serves only to label
// errors.
TEST(ContentFileLimits, NestingIsCountedOutsideStringsAndSixtyFourLevelsAreAccepted) {
  const std::string file = "t.json";
  // The bound is inclusive: 64 nested arrays parse and 65 throw.
  EXPECT_NO_THROW(ParseContentJson(std::string(64, '[') + std::string(64, ']'), file));
  EXPECT_THROW(ParseContentJson(std::string(65, '[') + std::string(65, ']'), file), ContentError);
  // Brackets inside strings, also after an escaped quote, are text.
  std::string inString = "[\"\\\"" + std::string(100, '[') + "\"]";
  // The text is an array holding one string, which starts with an escaped quote followed by 100
  // opening brackets. Its real depth is 1. A counter that took the escaped quote for the end of
  // the string would count the brackets and refuse the file.
  EXPECT_NO_THROW(ParseContentJson(inString, file));
}

// What a file holds at each bound: `atLimit` loads, `overLimit` is refused at `jsonPath`.
struct LimitCase {
  // Used as the last part of the test's name, so it must be unique among the limit cases.
  const char* name;
  // Called with the limit and with the limit plus one. Whatever it returns must include
  // scenes/S.json, because that scene is loaded even when the limit concerns an asset.
  std::function<Files(size_t count)> files;  // "scenes/S.json" and what it needs
  // The largest count that must still load.
  size_t limit;
  // The file blamed above the limit. A path under assets/ also makes the test load asset "x", so
  // such a row has to write assets/x.json.
  const char* file;
  const char* jsonPath;
  const char* expectation;
};

// Joins count copies of item with ", ", putting the separator before each copy but the first.
// Three copies of X give "X, X, X", and a count of 0 gives an empty string, so the result fits
// between array brackets.
std::string Repeated(const std::string& item, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    list += (i == 0 ? "" : ", ") + item;
  }
  return list;
}

// prefabs/p0 instances p1, which instances p2, ... up to p`count - 1`; the scene instances p0.
Files InstanceChain(size_t count) {
  // The scene's reference to p0 is the first level of nesting, so count prefabs give a depth of
  // count. count must be at least 1, or the scene names a prefab that is not written.
  Files files = {{"scenes/S.json", R"({"objects": [{"instance": "p0"}]})"}};
  // With a count of 17 this writes p0 to p16. The last one has no children, which ends the chain,
  // and the 17th level is asked for by p15, so the error is expected in prefabs/p15.json at
  // root.children[0].instance.
  for (size_t i = 0; i < count; ++i) {
    std::string children =
        i + 1 < count ? R"(, "children": [{"instance": "p)" + std::to_string(i + 1) + R"("}])"
                      : std::string();
    files.push_back(
        {"prefabs/p" + std::to_string(i) + ".json", R"({"root": {"name": "P")" + children + "}}"});
  }
  return files;
}

// The limits come from the content constants, but the paths and texts spell out the numbers (64,
// 65, 10000, 16). Changing a constant therefore means changing its row as well. The path also
// shows where a limit is noticed: at the whole list for components and records, at the first
// element too many for objects.
const LimitCase kLimitCases[] = {
    {"ComponentsOnOneObject",
     [](size_t n) {
       // The excess is blamed on the "components" array as a whole, so the expected path carries
       // no index after it.
       return Files{{"scenes/S.json", R"({"objects": [{"name": "A", "components": [)" +
                                          Repeated(R"({"type": "Marker"})", n) + "]}]}"}};
     },
     kMaxComponentsPerObject, "scenes/S.json", "objects[0].components",
     "expected at most 64 components on one object, got 65"},
    {"RecordsInOneList",
     [](size_t n) {
       // The list under test sits in the asset; the empty scene is there only because the test
       // loads a scene first.
       return Files{{"scenes/S.json", R"({"objects": []})"},
                    {"assets/x.json", R"({"type": "TestSettings", "tags": [)" +
                                          Repeated(R"({"type": "Tag"})", n) + "]}"}};
     },
     kMaxRecordsPerList, "assets/x.json", "tags", "expected at most 64 records in one list"},
    {"ObjectsInOneScene",
     [](size_t n) {
       // Indices start at 0, so objects[10000] is the 10001st object, the first one over the
       // limit.
       return Files{{"scenes/S.json", R"({"objects": [)" + Repeated(R"({"name": "A"})", n) + "]}"}};
     },
     kMaxObjectsPerFile, "scenes/S.json", "objects[10000]",
     "expected at most 10000 objects in one file"},
    {"ObjectsMadeByInstances",
     [](size_t n) {
       // A prefab of 100 objects; the scene holds n / 100 copies and n % 100 plain objects.
       std::string children = Repeated(R"({"name": "C"})", 99);
       // At 10000 this gives 100 instances and no plain object. Each instance counts as 100
       // objects, the root "H" and its 99 children, so the limit is met exactly. At 10001 one
       // plain object follows at index 100, hence objects[100] in the expected path. The scene
       // file itself then lists only 101 entries, so the case fails unless instanced copies are
       // counted.
       std::string objects = Repeated(R"({"instance": "hundred"})", n / 100);
       // Without this test a remainder of 0 would leave a comma with nothing after it, and the
       // file would be refused as invalid JSON and not for its size.
       if (n % 100 != 0) {
         objects += ", " + Repeated(R"({"name": "A"})", n % 100);
       }
       return Files{
           {"prefabs/hundred.json", R"({"root": {"name": "H", "children": [)" + children + "]}}"},
           {"scenes/S.json", R"({"objects": [)" + objects + "]}"}};
     },
     kMaxObjectsPerFile, "scenes/S.json", "objects[100]",
     "expected at most 10000 objects in one file (instanced copies included)"},
    {"PrefabInstanceDepth", InstanceChain, static_cast<size_t>(kMaxInstanceDepth),
     "prefabs/p15.json", "root.children[0].instance", "prefab instances nest deeper than 16"},
};

class ContentLimits : public ::testing::TestWithParam<LimitCase> {
 protected:
  // The limit cases are a suite of their own and may be run alone, so they register the types
  // themselves.
  static void SetUpTestSuite() { RegisterTestTypes(); }
};

// Keeps GoogleTest from printing the struct, with its std::function, as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs both sides of the bound in one test, so a limit that is off by one in either direction
// fails: too strict and the first round throws, too loose and the second does not.
TEST_P(ContentLimits, TheLimitLoadsAndOneMoreIsRefusedWithFileAndPath) {
  const LimitCase& c = GetParam();
  for (size_t count : {c.limit, c.limit + 1}) {
    // Made anew for each count, so the second round cannot find files or loaded content left by
    // the first.
    ContentFolder folder;
    for (const auto& [path, text] : c.files(count)) {
      folder.Write(path, text);
    }
    ContentStore store(folder.root());
    // Captures by reference the store and case of the current round. The scene is loaded first;
    // for rows that blame an asset it must load cleanly, since the error is expected from the
    // asset load after it.
    auto load = [&] {
      store.LoadScene("S");
      // A starts-with test: rfind limited to position 0 returns 0 only if the expected file lies
      // under assets/.
      if (std::string(c.file).rfind("assets/", 0) == 0) {
        store.LoadAsset("x");
      }
    };
    if (count == c.limit) {
      // The count is added to the message because both rounds share one test name.
      EXPECT_NO_THROW(load()) << "at the limit, " << count;
      continue;
    }
    try {
      load();
      // Unlike FAIL, this records the failure without leaving the function.
      ADD_FAILURE() << "no ContentError for " << count;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.jsonPath);
      EXPECT_THAT(e.problem(), HasSubstr(c.expectation));
    }
  }
}

// ValuesIn turns every row of the table into a test, so a new limit needs only a new row.
INSTANTIATE_TEST_SUITE_P(Table, ContentLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
