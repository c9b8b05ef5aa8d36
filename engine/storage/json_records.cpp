/*
 * Turns a record, given as a span of names, kinds and addresses, into one flat JSON object and
 * back. Writing visits the fields in span order and lets nlohmann::json format each name and
 * value. Reading parses the text with ParseFlatObject, converts each listed field into a variant
 * held on the side, and copies the variants to the field addresses only once the last field has
 * fitted. Convert and Store share a contract: the kind decides which alternative the variant
 * holds, so their switches must change together.
 */
#include "engine/storage/json_records.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/shortest_float.h"
#include "engine/storage/flat_json.h"

namespace engine {

std::string JsonReadResult::Describe() const {
  return field.empty() ? message : field + ": " + message;
}

namespace json_records_detail {
namespace {

using storage_detail::FlatKind;
using storage_detail::FlatValue;

using Converted = std::variant<bool, int64_t, double, std::string>;

// Numbers are quoted as written in the text, while a string's content is left out of the message.
std::string Found(const FlatValue& v) {
  switch (v.kind) {
    case FlatKind::Integer:
    case FlatKind::Unsigned:
    case FlatKind::Float:
      return "found " + v.text;
    case FlatKind::String:
      return "found a string";
    default:
      return std::string("found ") + storage_detail::DescribeKind(v.kind);
  }
}

// Converts `v` for a field of `kind` into `out`; returns the reason it does not fit, if any.
// (The value goes out through a parameter: a variant of a variant and a string returned by
// value sets off GCC 12's -Wmaybe-uninitialized on the string's length.)
std::optional<std::string> Convert(const FlatValue& v, Kind kind, Converted& out) {
  switch (kind) {
    case Kind::Bool:
      if (v.kind == FlatKind::Bool) {
        out = v.boolean;
        return std::nullopt;
      }
      return "expected true or false, " + Found(v);
    case Kind::Int32:
    case Kind::Int64: {
      const char* expected =
          kind == Kind::Int32 ? "expected a 32-bit integer, " : "expected a 64-bit integer, ";
      // Both integer kinds share one path with bounds held as int64_t; an Int32 is narrowed only
      // in Store, after this check.
      int64_t lo = kind == Kind::Int32 ? std::numeric_limits<int32_t>::min()
                                       : std::numeric_limits<int64_t>::min();
      int64_t hi = kind == Kind::Int32 ? std::numeric_limits<int32_t>::max()
                                       : std::numeric_limits<int64_t>::max();
      if (v.kind == FlatKind::Integer && v.integer >= lo && v.integer <= hi) {
        out = v.integer;
        return std::nullopt;
      }
      // hi is positive, so casting it to uint64_t is exact and the comparison cannot wrap. An
      // Unsigned 3000000000 exceeds 2147483647 and is refused for Int32, but fits Int64.
      if (v.kind == FlatKind::Unsigned && v.unsignedInteger <= static_cast<uint64_t>(hi)) {
        out = static_cast<int64_t>(v.unsignedInteger);
        return std::nullopt;
      }
      // The kind is tested, not the value, so a FlatKind::Float is refused even when it is whole,
      // and without the range note.
      if (v.kind == FlatKind::Integer || v.kind == FlatKind::Unsigned) {
        return std::string(expected) + Found(v) + " (out of range)";
      }
      return std::string(expected) + Found(v);
    }
    case Kind::Float:
    case Kind::Double: {
      double d;
      if (v.kind == FlatKind::Integer) {
        // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
        d = static_cast<double>(v.integer);
      } else if (v.kind == FlatKind::Unsigned) {
        d = static_cast<double>(v.unsignedInteger);
      } else if (v.kind == FlatKind::Float) {
        d = v.number;
      } else {
        return "expected a number, " + Found(v);
      }
      // The range is checked before Store narrows to float, since converting a double outside
      // float's range is undefined. 1e39 is accepted for Double but refused for Float, whose
      // largest value is about 3.4e38.
      if (!std::isfinite(d) ||
          (kind == Kind::Float && std::fabs(d) > std::numeric_limits<float>::max())) {
        return "expected a number, " + Found(v) + " (out of range)";
      }
      out = d;
      return std::nullopt;
    }
    case Kind::String:
      if (v.kind == FlatKind::String) {
        out = v.text;
        return std::nullopt;
      }
      return "expected a string, " + Found(v);
  }
  return std::string("unsupported field kind");
}

// The address is untyped, so it must point to a live object of exactly the type its kind names.
// std::get throws if the variant holds another alternative than the one Convert sets for that
// kind.
void Store(const Converted& value, const FieldRef& field) {
  switch (field.kind) {
    case Kind::Bool:
      *static_cast<bool*>(field.address) = std::get<bool>(value);
      break;
    case Kind::Int32:
      *static_cast<int32_t*>(field.address) = static_cast<int32_t>(std::get<int64_t>(value));
      break;
    case Kind::Int64:
      *static_cast<int64_t*>(field.address) = std::get<int64_t>(value);
      break;
    case Kind::Float:
      *static_cast<float*>(field.address) = static_cast<float>(std::get<double>(value));
      break;
    case Kind::Double:
      *static_cast<double*>(field.address) = std::get<double>(value);
      break;
    case Kind::String:
      *static_cast<std::string*>(field.address) = std::get<std::string>(value);
      break;
  }
}

nlohmann::json ValueOf(const FieldRef& field) {
  switch (field.kind) {
    case Kind::Bool:
      return *static_cast<const bool*>(field.address);
    case Kind::Int32:
      return *static_cast<const int32_t*>(field.address);
    case Kind::Int64:
      return *static_cast<const int64_t*>(field.address);
    case Kind::Float: {
      // Widening 0.1f directly would write 0.10000000149011612, so the value goes through
      // FloatAsShortestDouble first.
      float f = *static_cast<const float*>(field.address);
      // JSON has no infinity or NaN; null keeps the text valid and reads back as an error.
      return std::isfinite(f) ? nlohmann::json(FloatAsShortestDouble(f)) : nlohmann::json();
    }
    case Kind::Double: {
      double d = *static_cast<const double*>(field.address);
      return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json();
    }
    case Kind::String:
      return *static_cast<const std::string*>(field.address);
  }
  return nullptr;
}

}  // namespace

// The braces and commas are put together by hand because nlohmann::json's default object sorts its
// keys, which would lose the span order. An empty span gives {}.
std::string Write(std::span<const FieldRef> fields) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    out += nlohmann::json(std::string(fields[i].name)).dump();
    out += ':';
    // Invalid UTF-8 in a string value is written as the replacement character instead of making
    // dump throw, so such a string reads back changed. Names above use the default handler, which
    // does throw.
    out += ValueOf(fields[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += '}';
  return out;
}

JsonReadResult Read(std::string_view text, std::span<const FieldRef> fields) {
  storage_detail::FlatObject parsed = storage_detail::ParseFlatObject(text);
  if (!parsed.ok) {
    // The empty field name marks a fault of the whole text, and Describe then gives the message
    // alone.
    return {false, "", parsed.error};
  }
  // Every field is checked before any is stored, so a failed read leaves the record as it was.
  std::vector<Converted> values;
  values.reserve(fields.size());
  // Stops at the first field, in span order, that is missing or does not fit, so one problem is
  // reported per call.
  for (const FieldRef& field : fields) {
    const FlatValue* found = nullptr;
    for (const auto& member : parsed.members) {
      if (member.key == field.name) {
        found = &member.value;  // the last of repeated members wins, as in most JSON readers
      }
    }
    if (found == nullptr) {
      return {false, std::string(field.name), "missing"};
    }
    Converted converted;
    if (std::optional<std::string> problem = Convert(*found, field.kind, converted)) {
      return {false, std::string(field.name), std::move(*problem)};
    }
    values.push_back(std::move(converted));
  }
  // The loop above pushed exactly one value per field or returned, so values[i] belongs to
  // fields[i].
  for (size_t i = 0; i < fields.size(); ++i) {
    Store(values[i], fields[i]);
  }
  return {};
}

}  // namespace json_records_detail
}  // namespace engine
