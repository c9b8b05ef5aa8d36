#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/color.h"
#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/type_info.h"

// Readers of the plain value kinds of the content format. Each throws ContentError naming the
// file and the JSON path when the value is not of the expected form.
namespace engine::content_detail {

using Json = nlohmann::json;

// "a string", "an integer", "an array of 2 values"... for messages.
std::string Describe(const Json& value);
// JSON paths as authors read them: "objects[2].components[0].speed"; the empty path is the
// file's top level.
std::string JoinKey(const std::string& path, std::string_view key);
std::string JoinIndex(const std::string& path, size_t index);

[[noreturn]] void Fail(const std::string& file, const std::string& path,
                       const std::string& problem);

bool ReadBool(const Json& v, const std::string& file, const std::string& path);
// A JSON integer in the range of int32_t; a number with no fraction (2.0) counts as one, as in
// JSON Schema; 1.5 is refused.
int32_t ReadInt(const Json& v, const std::string& file, const std::string& path);
// Any finite number in the range of float.
float ReadFloat(const Json& v, const std::string& file, const std::string& path);
std::string ReadString(const Json& v, const std::string& file, const std::string& path);
Vec2 ReadVec2(const Json& v, const std::string& file, const std::string& path);
Vec3 ReadVec3(const Json& v, const std::string& file, const std::string& path);
// [x, y, z] in degrees, turned into a rotation with Quat::Euler.
Quat ReadEuler(const Json& v, const std::string& file, const std::string& path);
// [r, g, b] (alpha 1) or [r, g, b, a].
Color ReadColor(const Json& v, const std::string& file, const std::string& path);
std::vector<float> ReadFloatList(const Json& v, const std::string& file, const std::string& path);
std::vector<Vec3> ReadVec3List(const Json& v, const std::string& file, const std::string& path);

// Stores a field of a plain value kind (bool ... Color, float and Vec3 lists) into `target` and
// checks it against the field's declared limits (range, names, length). Returns false, touching
// nothing, for reference and record kinds.
bool ReadValueField(Object& target, const FieldInfo& field, const Json& v, const std::string& file,
                    const std::string& path);

// Throws naming `path` when `target`'s value of `field` breaks the field's declared limits.
void CheckFieldLimits(const Object& target, const FieldInfo& field, const std::string& file,
                      const std::string& path);

}  // namespace engine::content_detail
