/*
 * Writes and reads floating-point text with the C library's snprintf, strtof and strtod. Writing
 * runs from ToCharsPortable to ToCharsShortest, which takes its digits from ShortestDigits, lays
 * them out in both notations and hands the shorter one to Copy. Reading scans the syntax by hand
 * in FromCharsGeneral and converts only the span it accepted. Both directions share ReadBack, so
 * digits are tested with the same conversion that later parses them.
 */
#include "engine/core/std_compat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace engine::compat {
namespace {

// Parses at the target's own precision: a float read through strtod and then narrowed would be
// rounded twice and could differ from the float it came from.
template <class Float>
Float ReadBack(const char* text);
template <>
float ReadBack<float>(const char* text) {
  return std::strtof(text, nullptr);
}
template <>
double ReadBack<double>(const char* text) {
  return std::strtod(text, nullptr);
}

// All or nothing: when the text does not fit, the buffer stays untouched and the result points at
// `last`.
std::to_chars_result Copy(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  // Like std::to_chars, the digits are not followed by a terminating zero.
  std::memcpy(first, text.data(), text.size());  // NOLINT(bugprone-not-null-terminated-result)
  return {first + text.size(), std::errc{}};
}

// The fewest significant digits that read back as `value` (positive, finite, not zero):
// printf rounds the exact value correctly at each precision, so the first that reads back is
// the shortest and the nearest of its length.
template <class Float>
void ShortestDigits(Float value, std::string& digits, int& exponent) {
  // Nine digits identify any float and seventeen any double, so the last pass needs no successful
  // read-back to end the search.
  constexpr int kMaxDigits = sizeof(Float) == 4 ? 9 : 17;
  char buffer[64];
  for (int precision = 1; precision <= kMaxDigits; ++precision) {
    // One digit stands before the point, hence precision - 1. For 0.1f the first pass prints
    // 1e-01, which already reads back, so the search ends with digits "1" and exponent -1.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    if (ReadBack<Float>(buffer) == value || precision == kMaxDigits) {
      break;
    }
  }
  const char* e = std::strchr(buffer, 'e');
  digits.clear();
  for (const char* p = buffer; p != e; ++p) {
    if (*p != '.') {
      digits += *p;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  exponent = std::atoi(e + 1);
}

template <class Float>
std::to_chars_result ToCharsShortest(char* first, char* last, Float value) {
  // Tests the sign bit instead of comparing with zero, so that negative zero comes out as "-0";
  // the digits below are made from the magnitude alone.
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) {
    return Copy(first, last, text + "nan");
  }
  if (std::isinf(value)) {
    return Copy(first, last, text + "inf");
  }
  if (value == 0) {
    return Copy(first, last, text + "0");
  }
  std::string digits;
  int exponent = 0;
  ShortestDigits(std::fabs(value), digits, exponent);
  const int count = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) {
    scientific += "." + digits.substr(1);
  }
  const int magnitude = std::abs(exponent);
  scientific += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) {
    scientific += '0';
  }
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (exponent >= count - 1) {
    // An integer: the standard writes its exact digits, not the shortest ones padded with
    // zeros (3945118302208, not 3945118300000). Both are exponent + 1 digits long.
    char integer[400];
    std::snprintf(integer, sizeof integer, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = integer;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<size_t>(exponent) + 1);
  } else {
    // Digits 125 with exponent -3 take two zeros after the point: 0.00125.
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  // 10000 ties with 1e+04 at five characters and stays fixed; 100000 is longer than 1e+05 and goes
  // scientific.
  return Copy(first, last, text + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Case-insensitive: does [p, last) start with `word`?
bool StartsWithWord(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) {
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != word[i]) {
      return false;
    }
  }
  return true;
}

template <class Float>
std::from_chars_result FromCharsGeneral(const char* first, const char* last, Float& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) {
    ++p;
  }
  if (StartsWithWord(p, last, "inf")) {
    p += StartsWithWord(p, last, "infinity") ? 8 : 3;
    value =
        negative ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    return {p, std::errc{}};
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    // nan(n-char-sequence) is taken whole when it is closed.
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last &&
             (IsDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_')) {
        ++q;
      }
      if (q != last && *q == ')') {
        p = q + 1;
      }
    }
    value = negative ? -std::numeric_limits<Float>::quiet_NaN()
                     : std::numeric_limits<Float>::quiet_NaN();
    return {p, std::errc{}};
  }
  bool anyDigit = false;
  bool nonZero = false;
  while (p != last && IsDigit(*p)) {
    anyDigit = true;
    nonZero = nonZero || *p != '0';
    ++p;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) {
      anyDigit = true;
      nonZero = nonZero || *p != '0';
      ++p;
    }
  }
  // A lone "-" or "." ends here: the result points at `first` and `value` keeps what it had.
  if (!anyDigit) {
    return {first, std::errc::invalid_argument};
  }
  // An exponent counts only when it has a digit: "2e+" parses as 2 and leaves the result pointing
  // at the e.
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) {
      ++q;
    }
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) {
        ++q;
      }
      p = q;
    }
  }
  // strtof and strtod need a terminated string and accept more than this grammar. The copy holds
  // only what was scanned, so "0x10" yields 0 and stops at the x.
  const std::string text(first, p);
  const Float parsed = ReadBack<Float>(text.c_str());
  // Overflow such as 1e999 shows as infinity, underflow such as 1e-999 as zero although a nonzero
  // digit was written. `value` is left unchanged, while the result points past the whole number.
  if (std::isinf(parsed) || (parsed == 0 && nonZero)) {
    return {p, std::errc::result_out_of_range};
  }
  value = parsed;
  return {p, std::errc{}};
}

}  // namespace

std::to_chars_result ToCharsPortable(char* first, char* last, float value) {
  return ToCharsShortest(first, last, value);
}
std::to_chars_result ToCharsPortable(char* first, char* last, double value) {
  return ToCharsShortest(first, last, value);
}
std::from_chars_result FromCharsPortable(const char* first, const char* last, float& value) {
  return FromCharsGeneral(first, last, value);
}
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
  return FromCharsGeneral(first, last, value);
}

}  // namespace engine::compat
