/*
 * Builds JSON Schemas for the content files from the reflected types: one for scenes, one for
 * prefabs and one for each concrete asset type. A Defs object collects the shared definitions of a
 * single file while its fields are described; references are handed out by name, and File adds the
 * component and record definitions last. WriteContentSchemas puts the results in a folder, and
 * SchemaFileFor tells which of them a content path belongs to.
 */
#include "app/tools/content_schema.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/scene/reflection.h"
#include "engine/storage/atomic_file.h"

namespace app::tools {
namespace {

using Json = nlohmann::json;
using engine::FieldKind;
using engine::TypeCategory;
using engine::TypeInfo;

// The "$defs" key written by File and the "#/$defs/" paths made by Ref belong to this draft's
// vocabulary, so they have to change together with it.
constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";

Json Ref(const std::string& def) {
  return {{"$ref", "#/$defs/" + def}};
}

// Equal limits fix the length, as 3 and 3 do for a vec3; 3 and 4 let a colour leave out its alpha.
Json NumberArray(int minItems, int maxItems) {
  return {{"type", "array"},
          {"items", {{"type", "number"}}},
          {"minItems", minItems},
          {"maxItems", maxItems}};
}

Json Nullable(Json schema) {
  return {{"anyOf", Json::array({Json{{"type", "null"}}, std::move(schema)})}};
}

// The concrete types of one category, by name, so that the output does not depend on the
// registry's hash order.
std::vector<const TypeInfo*> ConcreteTypes(TypeCategory category) {
  std::vector<const TypeInfo*> types;
  for (const auto& [name, type] : engine::TypeRegistry::Instance().all()) {
    if (type->category == category && type->create) {
      types.push_back(type);
    }
  }
  std::sort(types.begin(), types.end(),
            [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return types;
}

// Definitions shared by the files; each file carries the ones it uses, so that every schema
// stands alone for editors and validators.
struct Defs {
  Json defs = Json::object();
  // Set by Kind when a field holds records, and read by Finish, which then adds the "record"
  // definition.
  bool records = false;
  // Set by AddObject, so asset schemas do not carry the component definitions.
  bool components = false;

  // The schema of one field: its kind, its declared limits, and for a required reference one
  // that must be set (no null, a list with at least one entry and no null in it).
  Json Field(const engine::FieldInfo& field) {
    Json schema = Kind(field.kind, field.required);
    // Both limits must be declared; a field with just one of them gets no range here.
    if (field.minimum && field.maximum) {
      Json range = {{"minimum", *field.minimum}, {"maximum", *field.maximum}};
      // For a list the range belongs to its entries: limits 0 and 1 give items of type number with
      // minimum 0 and maximum 1. Set on the array itself they would have no effect, since these
      // keywords apply to numbers.
      if (field.kind == FieldKind::FloatList) {
        schema["items"].update(range);
      } else {
        // Replaces keys that are already there, so an Int field with limits 1 to 10 loses the
        // int32 limits that Kind gave it.
        schema.update(range);
      }
    }
    if (!field.allowedNames.empty()) {
      schema["enum"] = field.allowedNames;
    }
    // Zero or less means that no upper limit is written.
    if (field.maxItems > 0) {
      schema["maxItems"] = field.maxItems;
    }
    // Kind has already made the entries non-null through `required`; this also refuses the empty
    // list.
    if (field.required && field.kind == FieldKind::ComponentRefList) {
      schema["minItems"] = 1;
    }
    return schema;
  }

  // Returns the schema of a kind, either written in place or as a reference. In the second case it
  // also stores the definition in `defs`, so calling it changes the file being built.
  Json Kind(FieldKind kind, bool required = false) {
    switch (kind) {
      case FieldKind::Bool:
        return {{"type", "boolean"}};
      case FieldKind::Int:
        // JSON Schema counts 2.0 as an integer; so does the loader.
        return {{"type", "integer"},
                {"minimum", std::numeric_limits<int32_t>::min()},
                {"maximum", std::numeric_limits<int32_t>::max()}};
      case FieldKind::Float:
        return {{"type", "number"}};
      case FieldKind::String:
        return {{"type", "string"}};
      case FieldKind::Vec2:
        return Use("vec2", NumberArray(2, 2));
      case FieldKind::Vec3:
        return Use("vec3", NumberArray(3, 3));
      case FieldKind::Quat:
        return Use("euler", NumberArray(3, 3), "Euler angles [x, y, z] in degrees");
      case FieldKind::Color:
        return Use("color", NumberArray(3, 4), "[r, g, b] or [r, g, b, a], alpha 1 when left out");
      case FieldKind::ObjectRef:
      case FieldKind::TransformRef:
        return ObjectRef(required);
      case FieldKind::ComponentRef:
        return ComponentRef(required);
      case FieldKind::AssetRef: {
        Json ref = {{"type", "object"},
                    {"properties", {{"asset", {{"type", "string"}}}}},
                    {"required", {"asset"}},
                    {"additionalProperties", false}};
        // The two forms need names of their own: Use keeps the first schema stored under a name,
        // so with a shared one the first field described would decide whether null is accepted
        // everywhere.
        return required ? Use("assetRefSet", std::move(ref))
                        : Use("assetRef", Nullable(std::move(ref)));
      }
      case FieldKind::ComponentRefList:
        return {{"type", "array"}, {"items", ComponentRef(required)}};
      case FieldKind::RecordList:
        // Only notes that records are needed. Describing them here would not end for a record type
        // that holds a list of records, since its fields come through this case again.
        records = true;
        return {{"type", "array"}, {"items", Ref("record")}};
      case FieldKind::FloatList:
        return {{"type", "array"}, {"items", {{"type", "number"}}}};
      case FieldKind::Vec3List:
        return {{"type", "array"}, {"items", Use("vec3", NumberArray(3, 3))}};
    }
    // An empty schema accepts any value; it is the result for a kind that has no case above.
    return Json::object();
  }

  // A reference as written; a required one has no null form.
  Json ObjectRef(bool required) {
    // At least one of "ref" and "prefab" must be there; the schema lets both through.
    Json ref = {
        {"type", "object"},
        {"properties", {{"ref", {{"type", "string"}}}, {"prefab", {{"type", "string"}}}}},
        {"anyOf", Json::array({Json{{"required", {"ref"}}}, Json{{"required", {"prefab"}}}})},
        {"additionalProperties", false}};
    return required ? Use("objectRefSet", std::move(ref))
                    : Use("objectRef", Nullable(std::move(ref)));
  }

  Json ComponentRef(bool required) {
    Json ref = {
        {"type", "object"},
        {"properties",
         {{"ref", {{"type", "string"}}},
          {"prefab", {{"type", "string"}}},
          {"component", {{"type", "string"}}}}},
        {"anyOf", Json::array({Json{{"required", {"ref"}}}, Json{{"required", {"prefab"}}}})},
        {"additionalProperties", false}};
    return required ? Use("componentRefSet", std::move(ref))
                    : Use("componentRef", Nullable(std::move(ref)));
  }

  Json Use(const std::string& name, Json schema, const char* description = nullptr) {
    // The first schema under a name stays, and later ones are dropped together with their
    // description. Callers must therefore pass the same schema whenever they use the same name.
    if (!defs.contains(name)) {
      if (description != nullptr) {
        schema["description"] = description;
      }
      defs[name] = std::move(schema);
    }
    return Ref(name);
  }

  // The members of a typed entry: "type" naming it, its own reserved keys, then its fields.
  Json Members(const TypeInfo& type, const Json& reserved) {
    // Starts from a copy of the reserved keys and adds to it, so a field named like a reserved
    // key, or "type", would replace that entry.
    Json properties = reserved;
    properties["type"] = {{"const", type.name}};
    type.ForEachField(
        [&](const engine::FieldInfo& field) { properties[field.name] = Field(field); });
    return properties;
  }

  // "type" and the required references of `type`.
  static Json Required(const TypeInfo& type) {
    Json names = Json::array({"type"});
    type.ForEachField([&](const engine::FieldInfo& field) {
      if (field.required) {
        names.push_back(field.name);
      }
    });
    return names;
  }

  // A typed entry ({"type": "Name", ...}) of one category: "type" picks the entry's own schema.
  void Typed(const std::string& def, TypeCategory category, const Json& reserved) {
    Json names = Json::array();
    Json cases = Json::array();
    for (const TypeInfo* type : ConcreteTypes(category)) {
      const std::string own = def + "." + type->name;
      defs[own] = {{"type", "object"},
                   {"required", Required(*type)},
                   {"properties", Members(*type, reserved)},
                   {"additionalProperties", false}};
      names.push_back(type->name);
      cases.push_back(
          {{"if", {{"properties", {{"type", {{"const", type->name}}}}}}}, {"then", Ref(own)}});
    }
    // The enum is what refuses an unknown type name: such an entry matches none of the cases, and
    // they alone would let it pass.
    defs[def] = {{"type", "object"},
                 {"required", {"type"}},
                 {"properties", {{"type", {{"enum", names}}}}},
                 {"allOf", cases}};
  }

  // Adds what Field() asked for along the way; records may hold references and records.
  void Finish() {
    // Components go first because describing their fields may set `records`, which is tested next.
    // In the other order a file whose component fields are the first to ask for records would
    // refer to a definition it does not contain.
    if (components) {
      Typed("component", TypeCategory::Component, {{"enabled", {{"type", "boolean"}}}});
    }
    if (records) {
      Typed("record", TypeCategory::Record, Json::object());
    }
  }

  void AddObject() {
    // The "components" list below refers to the "component" definition, which this flag makes
    // Finish write.
    components = true;
    // Stores the vec3 definition and returns a reference to it, which serves position and scale
    // alike.
    Json vec3 = Kind(FieldKind::Vec3);
    defs["object"] = {
        {"type", "object"},
        {"properties",
         {{"name", {{"type", "string"}}},
          {"instance",
           {{"type", "string"}, {"description", "a prefab path: this object is its copy"}}},
          {"active", {{"type", "boolean"}}},
          {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
          {"position", vec3},
          {"rotation", Kind(FieldKind::Quat)},
          {"scale", vec3},
          {"components", {{"type", "array"}, {"items", Ref("component")}}},
          {"children", {{"type", "array"}, {"items", Ref("object")}}}}},
        {"anyOf", Json::array({Json{{"required", {"name"}}}, Json{{"required", {"instance"}}}})},
        {"additionalProperties", false}};
  }
};

Json File(const std::string& title, const Json& schema, Defs& defs) {
  // Has to run before `defs` is copied into the file below, as it adds the component and record
  // definitions that the schema may already refer to.
  defs.Finish();
  Json file = {{"$schema", kDraft}, {"title", title}};
  file.update(schema);
  file["$defs"] = defs.defs;
  return file;
}

// Describes a file with one required key at the top. Unknown keys are refused, so "$schema" is
// listed explicitly to let a content file name its schema. AddObject runs first, so `topSchema`
// may refer to "object".
Json ObjectsFile(const char* title, const char* topKey, Json topSchema) {
  Defs defs;
  defs.AddObject();
  Json schema = {
      {"type", "object"},
      {"required", {topKey}},
      {"properties", {{"$schema", {{"type", "string"}}}, {topKey, std::move(topSchema)}}},
      {"additionalProperties", false}};
  return File(title, schema, defs);
}

}  // namespace

std::map<std::string, Json> ContentSchemas() {
  std::map<std::string, Json> files;
  files["scene.schema.json"] = ObjectsFile("A scene: scenes/<Name>.json", "objects",
                                           {{"type", "array"}, {"items", Ref("object")}});
  files["prefab.schema.json"] = ObjectsFile(
      "A template: prefabs/<path>.json or resources/<path>.json", "root", Ref("object"));
  for (const TypeInfo* type : ConcreteTypes(TypeCategory::Asset)) {
    // A fresh set for each asset type, so one file does not pick up definitions that another one
    // needed. Members fills it while the schema is built, and File then completes it.
    Defs defs;
    Json schema = {{"type", "object"},
                   {"required", Defs::Required(*type)},
                   {"properties", defs.Members(*type, {{"$schema", {{"type", "string"}}}})},
                   {"additionalProperties", false}};
    files[type->name + ".schema.json"] =
        File("An asset of type " + type->name + ": assets/<path>.json", schema, defs);
  }
  return files;
}

std::string SchemaFileFor(const std::string& contentPath, const std::string& assetType) {
  // True when the path starts with `folder`. Paths are therefore relative to the content folder
  // and use forward slashes.
  auto under = [&](const char* folder) { return contentPath.rfind(folder, 0) == 0; };
  if (under("scenes/")) {
    return "scene.schema.json";
  }
  if (under("prefabs/") || under("resources/")) {
    return "prefab.schema.json";
  }
  // An asset's schema depends on its type, not its path: type Foo gives "Foo.schema.json". Without
  // a type, or outside the known folders, the result is an empty string.
  if (under("assets/") && !assetType.empty()) {
    return assetType + ".schema.json";
  }
  return "";
}

bool WriteContentSchemas(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  // A folder that already exists is not an error, so the schemas can be written into it again.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir.string() + ": cannot create the folder (" + ec.message() + ")";
    return false;
  }
  for (const auto& [name, schema] : ContentSchemas()) {
    // As the save is written: a fresh temporary renamed over the name, so a link (or anything
    // else) already at the name is replaced, and what it points at is never written.
    const std::filesystem::path file = dir / name;
    // The first failure ends the loop; schemas written before it stay in the folder, beside older
    // ones not yet replaced.
    if (std::string why = engine::storage_detail::WriteFileAtomically(file, schema.dump(2) + "\n");
        !why.empty()) {
      error = why;
      return false;
    }
  }
  return true;
}

}  // namespace app::tools
