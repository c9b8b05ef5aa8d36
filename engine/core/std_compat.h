#pragma once

// What not every standard library of the game's targets has yet, in one place. The browser's
// (libc++ 13) has coroutines only under <experimental/coroutine> and no floating-point
// std::to_chars / std::from_chars. Code uses the names here; where the library has them they
// are the standard's own, elsewhere the portable versions below, which tests compare with the
// standard's on the desktop.

#include <charconv>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::compat
#else
#include <experimental/coroutine>
namespace engine::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::compat
#endif

namespace engine::compat {

// The shortest text that reads back as `value` (ties to the nearer decimal), in fixed or
// scientific notation, whichever is shorter (fixed on a tie): std::to_chars(first, last, value).
std::to_chars_result ToCharsPortable(char* first, char* last, float value);
std::to_chars_result ToCharsPortable(char* first, char* last, double value);
// std::from_chars(first, last, value) in its general format: an optional '-', digits with an
// optional point and exponent, or inf / infinity / nan; no '+', no white space, no hex.
std::from_chars_result FromCharsPortable(const char* first, const char* last, float& value);
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value);

template <class Float>
std::to_chars_result ToChars(char* first, char* last, Float value) {
#if defined(_LIBCPP_VERSION)
  return ToCharsPortable(first, last, value);
#else
  return std::to_chars(first, last, value);
#endif
}

template <class Float>
std::from_chars_result FromChars(const char* first, const char* last, Float& value) {
#if defined(_LIBCPP_VERSION)
  return FromCharsPortable(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine::compat
