#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::storage_detail {

// What a top-level member of a JSON object holds. Nested arrays and objects are recognised but
// their contents are not kept: the stored forms this module reads are flat.
enum class FlatKind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

struct FlatValue {
  FlatKind kind = FlatKind::Null;
  bool boolean = false;
  int64_t integer = 0;
  uint64_t unsignedInteger = 0;
  double number = 0;
  std::string text;  // the string's value, or the number as written in the file
};

struct FlatMember {
  std::string key;
  FlatValue value;
};

struct FlatObject {
  bool ok = false;
  std::string error;  // when !ok: what was wrong, e.g. "not valid JSON: ..." or "expected ..."
  std::vector<FlatMember> members;  // in the order of the text; a repeated key appears twice
};

// Deepest nesting accepted; deeper input is refused while parsing, so that hostile input cannot
// exhaust the stack.
constexpr int kMaxJsonDepth = 64;

// Parses `text` as one JSON object without building a tree.
FlatObject ParseFlatObject(std::string_view text);

// "a string", "a number", "an array"... for messages.
const char* DescribeKind(FlatKind kind);

}  // namespace engine::storage_detail
