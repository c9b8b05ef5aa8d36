/*
 * Turns parsed JSON values into the engine's plain field types and throws a ContentError with the
 * file and JSON path at the first value of the wrong form or range. The scalar readers check the
 * JSON type and then convert. The vector, colour and list readers are built on ReadFloat and add
 * the element's index to the path, so an error points at the exact number. ReadValueField picks a
 * reader by the kind of a reflected field, stores the result through the field's address, then
 * checks the field's declared limits.
 */
#include "engine/content/value_reader.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/content/content_error.h"
#include "engine/scene/type_info.h"

namespace engine::content_detail {

// Null, booleans and numbers are shown by value, strings and objects only by kind, which keeps
// long content out of the message. Arrays give their length, since a wrong count is one reason
// ReadNumbers refuses them.
std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "the integer " + value.dump();
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size()) +
             (value.size() == 1 ? " value" : " values");
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

// The empty path is the top level and gets no leading dot: "" and "speed" give "speed", while
// "objects[2]" and "name" give "objects[2].name".
std::string JoinKey(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JoinIndex(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// Being [[noreturn]], this lets a reader such as ReadInt end with a call to it and no return
// statement.
void Fail(const std::string& file, const std::string& path, const std::string& problem) {
  throw ContentError(file, path, problem);
}

bool ReadBool(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_boolean()) {
    Fail(file, path, "expected true or false, got " + Describe(v));
  }
  return v.get<bool>();
}

int32_t ReadInt(const Json& v, const std::string& file, const std::string& path) {
  // is_number_integer() is also true for unsigned values, so this case must come first: read as
  // int64_t, 18446744073709551615 would become -1 and pass the range check below.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      Fail(file, path, "integer " + v.dump() + " is out of range (at most 2147483647)");
    }
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      Fail(file, path, "integer " + v.dump() + " is out of range (-2147483648 to 2147483647)");
    }
    return static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    // 2.0 is the integer 2, as JSON Schema counts it: an editor checking the file with the
    // schemas and the game agree.
    const double d = v.get<double>();
    // 2.0 passes, while 1.5 falls through to the "expected an integer" failure. Infinity equals
    // its own floor, so it needs the isfinite test.
    if (std::isfinite(d) && std::floor(d) == d) {
      // Both int32_t limits are exact in a double, so the comparison is exact. It must precede the
      // cast, because converting an out-of-range double to an integer is undefined.
      if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
        Fail(file, path, "integer " + v.dump() + " is out of range (-2147483648 to 2147483647)");
      }
      return static_cast<int32_t>(d);
    }
  }
  Fail(file, path, "expected an integer, got " + Describe(v));
}

float ReadFloat(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_number()) {
    Fail(file, path, "expected a number, got " + Describe(v));
  }
  // Integers are accepted too. The range is tested in double before narrowing: 1e39 is finite here
  // but above FLT_MAX, about 3.4e38.
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    Fail(file, path, "number " + v.dump() + " is out of the range of a float");
  }
  return static_cast<float>(d);
}

std::string ReadString(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_string()) {
    Fail(file, path, "expected a string, got " + Describe(v));
  }
  return v.get<std::string>();
}

namespace {

// Checks for an array of `minCount` to `maxCount` numbers and returns them as floats.
void ReadNumbers(const Json& v, const std::string& file, const std::string& path, size_t minCount,
                 size_t maxCount, const char* form, float* out) {
  // The count is checked before anything is written, so `out` needs room for maxCount floats and
  // no more. With fewer values, the rest of `out` keeps what the caller put there.
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    Fail(file, path, std::string("expected ") + form + ", got " + Describe(v));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    out[i] = ReadFloat(v[i], file, JoinIndex(path, i));
  }
}

}  // namespace

Vec2 ReadVec2(const Json& v, const std::string& file, const std::string& path) {
  float n[2];
  ReadNumbers(v, file, path, 2, 2, "[x, y] (2 numbers)", n);
  return {n[0], n[1]};
}

Vec3 ReadVec3(const Json& v, const std::string& file, const std::string& path) {
  float n[3];
  ReadNumbers(v, file, path, 3, 3, "[x, y, z] (3 numbers)", n);
  return {n[0], n[1], n[2]};
}

Quat ReadEuler(const Json& v, const std::string& file, const std::string& path) {
  float n[3];
  ReadNumbers(v, file, path, 3, 3, "Euler angles [x, y, z] in degrees (3 numbers)", n);
  return Quat::Euler(n[0], n[1], n[2]);
}

Color ReadColor(const Json& v, const std::string& file, const std::string& path) {
  // ReadNumbers leaves the fourth element alone when given three, so [0.2, 0.4, 0.6] keeps the
  // alpha of 1 set here. Channels are not clamped to 0..1.
  float n[4] = {1, 1, 1, 1};
  ReadNumbers(v, file, path, 3, 4, "a colour [r, g, b] or [r, g, b, a] (3 or 4 numbers)", n);
  return {n[0], n[1], n[2], n[3]};
}

// An empty array gives an empty list. One bad element throws, so a partial list is never returned.
std::vector<float> ReadFloatList(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_array()) {
    Fail(file, path, "expected an array of numbers, got " + Describe(v));
  }
  std::vector<float> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    out.push_back(ReadFloat(v[i], file, JoinIndex(path, i)));
  }
  return out;
}

std::vector<Vec3> ReadVec3List(const Json& v, const std::string& file, const std::string& path) {
  if (!v.is_array()) {
    Fail(file, path, "expected an array of [x, y, z] points, got " + Describe(v));
  }
  std::vector<Vec3> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // ReadVec3 adds its own index to this one, so a bad y in the fourth point of "points" is
    // reported at "points[3][1]".
    out.push_back(ReadVec3(v[i], file, JoinIndex(path, i)));
  }
  return out;
}

namespace {

// The address is untyped, so each cast relies on field.kind matching the member's real C++ type. A
// reader that throws does so before the assignment, leaving the field as it was.
bool StoreValueField(Object& target, const FieldInfo& field, const Json& v, const std::string& file,
                     const std::string& path) {
  switch (field.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(field.address(target)) = ReadBool(v, file, path);
      return true;
    case FieldKind::Int:
      *static_cast<int32_t*>(field.address(target)) = ReadInt(v, file, path);
      return true;
    case FieldKind::Float:
      *static_cast<float*>(field.address(target)) = ReadFloat(v, file, path);
      return true;
    case FieldKind::String:
      *static_cast<std::string*>(field.address(target)) = ReadString(v, file, path);
      return true;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(field.address(target)) = ReadVec2(v, file, path);
      return true;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(field.address(target)) = ReadVec3(v, file, path);
      return true;
    case FieldKind::Quat:
      *static_cast<Quat*>(field.address(target)) = ReadEuler(v, file, path);
      return true;
    case FieldKind::Color:
      *static_cast<Color*>(field.address(target)) = ReadColor(v, file, path);
      return true;
    case FieldKind::FloatList:
      *static_cast<std::vector<float>*>(field.address(target)) = ReadFloatList(v, file, path);
      return true;
    case FieldKind::Vec3List:
      *static_cast<std::vector<Vec3>*>(field.address(target)) = ReadVec3List(v, file, path);
      return true;
    // These kinds are listed instead of using a default label, so a compiler that checks enum
    // switches can point out a newly added kind.
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef:
    case FieldKind::ComponentRefList:
    case FieldKind::RecordList:
      return false;
  }
  return false;
}

}  // namespace

// The limits are checked on the stored value, so the store has to come first; when a limit is
// broken, the exception leaves the new value in `target`. A false result is not an error: the
// field is of a kind the caller has to read in another way.
bool ReadValueField(Object& target, const FieldInfo& field, const Json& v, const std::string& file,
                    const std::string& path) {
  if (!StoreValueField(target, field, v, file, path)) {
    return false;
  }
  CheckFieldLimits(target, field, file, path);
  return true;
}

void CheckFieldLimits(const Object& target, const FieldInfo& field, const std::string& file,
                      const std::string& path) {
  std::string where;
  if (std::string problem = FieldLimitProblem(field, target, where); !problem.empty()) {
    // `where` is appended without a separator, so any suffix it holds must bring its own, such as
    // "[2]". An empty problem means the value is within its limits.
    Fail(file, path + where, problem);
  }
}

}  // namespace engine::content_detail
