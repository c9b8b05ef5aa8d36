#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace engine {

// One field of a plain record's JSON form: the member's name in the text and the member.
template <class T, class V>
struct JsonField {
  std::string_view name;
  V T::*member;
};
// Written out for compilers without class template argument deduction for aggregates (clang 14,
// which clangd and clang-tidy use).
template <class T, class V>
JsonField(std::string_view, V T::*) -> JsonField<T, V>;

// Why a text could not be read into a record. `field` is empty when the text as a whole was
// wrong (not JSON, not an object).
struct JsonReadResult {
  bool ok = true;
  std::string field;
  std::string message;

  explicit operator bool() const { return ok; }
  // "level: expected a 32-bit integer, found 1.5", or just the message when no field is named.
  std::string Describe() const;
};

namespace json_records_detail {

enum class Kind { Bool, Int32, Int64, Float, Double, String };

struct FieldRef {
  std::string_view name;
  Kind kind;
  void* address;
};

template <class V>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return Kind::Bool;
  } else if constexpr (std::is_same_v<V, int32_t>) {
    return Kind::Int32;
  } else if constexpr (std::is_same_v<V, int64_t>) {
    return Kind::Int64;
  } else if constexpr (std::is_same_v<V, float>) {
    return Kind::Float;
  } else if constexpr (std::is_same_v<V, double>) {
    return Kind::Double;
  } else {
    static_assert(std::is_same_v<V, std::string>,
                  "a JSON record field is bool, int32_t, int64_t, float, double or std::string");
    return Kind::String;
  }
}

template <class T>
auto FieldRefs(const T& record) {
  return std::apply(
      [&](auto... field) {
        return std::array<FieldRef, sizeof...(field)>{
            FieldRef{field.name, KindOf<std::remove_cvref_t<decltype(record.*(field.member))>>(),
                     const_cast<void*>(static_cast<const void*>(&(record.*(field.member))))}...};
      },
      T::JsonFields());
}

std::string Write(std::span<const FieldRef> fields);
JsonReadResult Read(std::string_view text, std::span<const FieldRef> fields);

}  // namespace json_records_detail

// The JSON form of plain records. A record lists the fields its text carries, in declaration
// order, with a static member function:
//
//   struct SaveData {
//     int32_t level = 1;
//     static constexpr auto JsonFields() { return std::tuple{engine::JsonField{"level",
//     &SaveData::level}}; }
//   };
//
// ToJson writes exactly those fields, compactly and in that order: {"level":1}.
namespace JsonRecords {

template <class T>
std::string ToJson(const T& record) {
  auto fields = json_records_detail::FieldRefs(record);
  return json_records_detail::Write(fields);
}

// Reads `text` into `record`. Every listed field must be present with a value of its type
// (an integer field takes only JSON integers within its range; a float field takes any
// number); members the record does not list are ignored. On failure `record` is unchanged.
template <class T>
JsonReadResult FromJson(std::string_view text, T& record) {
  auto fields = json_records_detail::FieldRefs(record);
  return json_records_detail::Read(text, fields);
}

}  // namespace JsonRecords
}  // namespace engine
