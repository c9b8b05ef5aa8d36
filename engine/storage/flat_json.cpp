/*
 * Turns JSON text into a flat list of an object's top-level members, without building a document
 * tree. The parser calls the handler for each token; key() holds a name until the value after it
 * arrives, and Scalar() or Open() then stores the pair. A callback that returns false stops the
 * parse, and Fail() is how the handler does so with a message.
 */
#include "engine/storage/flat_json.h"

#include <nlohmann/json.hpp>

namespace engine::storage_detail {
namespace {

// A SAX handler that keeps the top-level members of an object and only counts the depth of
// anything nested inside them. nlohmann's SAX parser is iterative, so depth is bounded here.
class FlatHandler {
 public:
  using json = nlohmann::json;

  explicit FlatHandler(FlatObject& out) : out_(out) {}

  bool null() { return Scalar(FlatValue{}); }
  bool boolean(bool b) {
    FlatValue v;
    v.kind = FlatKind::Bool;
    v.boolean = b;
    return Scalar(std::move(v));
  }
  // The parser reports negative integers here and non-negative ones through number_unsigned, so -5
  // is Integer and 5 is Unsigned.
  bool number_integer(json::number_integer_t n) {
    FlatValue v;
    v.kind = FlatKind::Integer;
    v.integer = n;
    v.text = std::to_string(n);
    return Scalar(std::move(v));
  }
  bool number_unsigned(json::number_unsigned_t n) {
    FlatValue v;
    v.kind = FlatKind::Unsigned;
    v.unsignedInteger = n;
    v.text = std::to_string(n);
    return Scalar(std::move(v));
  }
  // Keeps the number as written in the source, so digits a double can't hold survive in text.
  // Integers too large for 64 bits arrive here too.
  bool number_float(json::number_float_t n, const json::string_t& raw) {
    FlatValue v;
    v.kind = FlatKind::Float;
    v.number = n;
    v.text = raw;
    return Scalar(std::move(v));
  }
  bool string(json::string_t& s) {
    FlatValue v;
    v.kind = FlatKind::String;
    v.text = std::move(s);
    return Scalar(std::move(v));
  }
  bool binary(json::binary_t&) { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t) { return Open(FlatKind::Object); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(FlatKind::Array); }
  bool end_array() { return Close(); }

  bool key(json::string_t& k) {
    if (depth_ == 1) {
      pendingKey_ = std::move(k);
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    (void)position;
    // nlohmann's message already names the line and column.
    std::string what = e.what();
    // Only this one prefix is cut; errors with another id keep theirs.
    const std::string prefix = "[json.exception.parse_error.101] ";
    if (what.rfind(prefix, 0) == 0) {
      what.erase(0, prefix.size());
    }
    return Fail("not valid JSON: " + what);
  }

  bool failed() const { return failed_; }

 private:
  bool Scalar(FlatValue v) {
    // Depth 0 means no object is open yet, so the text 5 fails with "expected a JSON object, found
    // a number".
    if (depth_ == 0) {
      return Fail(std::string("expected a JSON object, found ") + DescribeKind(v.kind));
    }
    if (depth_ == 1) {
      out_.members.push_back({std::move(pendingKey_), std::move(v)});
    }
    return true;
  }
  bool Open(FlatKind kind) {
    if (depth_ == 0 && kind != FlatKind::Object) {
      return Fail(std::string("expected a JSON object, found ") + DescribeKind(kind));
    }
    // Tested before depth_ grows, so the root object itself is not a member. In
    // {"a":1,"b":{"c":[2]}} the members are a, and b with kind Object and no content; c is passed
    // over. A repeated name is stored again, in document order.
    if (depth_ == 1) {
      FlatValue v;
      v.kind = kind;
      out_.members.push_back({std::move(pendingKey_), std::move(v)});
    }
    if (++depth_ > kMaxJsonDepth) {
      return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  // The first message wins; later failures leave it in place.
  bool Fail(std::string message) {
    if (!failed_) {
      out_.error = std::move(message);
      failed_ = true;
    }
    return false;
  }

  FlatObject& out_;
  int depth_ = 0;
  std::string pendingKey_;
  bool failed_ = false;
};

}  // namespace

FlatObject ParseFlatObject(std::string_view text) {
  FlatObject out;
  FlatHandler handler(out);
  bool parsed = nlohmann::json::sax_parse(text, &handler);
  out.ok = parsed && !handler.failed();
  // Members gathered before an error are dropped, so a failed result never carries part of an
  // object.
  if (!out.ok) {
    out.members.clear();
    if (out.error.empty()) {
      out.error = "not valid JSON";
    }
  }
  return out;
}

const char* DescribeKind(FlatKind kind) {
  switch (kind) {
    case FlatKind::Null:
      return "null";
    case FlatKind::Bool:
      return "a boolean";
    case FlatKind::Integer:
    case FlatKind::Unsigned:
    case FlatKind::Float:
      return "a number";
    case FlatKind::String:
      return "a string";
    case FlatKind::Array:
      return "an array";
    case FlatKind::Object:
      return "an object";
  }
  // Reached only by a value outside the enumerators.
  return "a value";
}

}  // namespace engine::storage_detail
