// The portable number texts the browser build uses, against the desktop standard library's.

#include "engine/core/std_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

template <class Float>
std::string StdText(Float value) {
  // Room to spare: the shortest text of a double takes at most 24 characters. to_chars writes no
  // terminating zero, so the string is built from the range up to `end`.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buffer, end);
}

// Makes the same call as StdText with the portable conversion, so a difference between the two
// texts comes from the conversion alone.
template <class Float>
std::string PortableText(Float value) {
  char buffer[64];
  auto [end, ec] = engine::compat::ToCharsPortable(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buffer, end);
}

// Includes values around the switch between plain and exponent form, where the shorter text wins
// and a tie goes to plain: 1e5f gives "1e+05" (5 characters against 6), while 1200000 stays plain
// because "1.2e+06" is just as long.
std::vector<float> EdgeFloats() {
  const float max = std::numeric_limits<float>::max();
  const float min = std::numeric_limits<float>::min();
  const float tiny = std::numeric_limits<float>::denorm_min();
  return {0.0f,
          -0.0f,
          1.0f,
          -1.0f,
          0.1f,
          0.01f,
          1e-5f,
          123456.0f,
          1e5f,
          1e6f,
          1200000.0f,
          1e7f,
          16777216,
          3e38f,
          max,
          min,
          tiny,
          -tiny,
          0.3f,
          2.5f,
          1.0f / 3,
          100.0f,
          750.0f,
          1335.0f,
          1e-45f,
          5e-324,
          8388608.5f,
          1e21f,
          1e-7f,
          0.000123f,
          9.5e-5f,
          1e10f,
          std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()};
}

TEST(StdCompat, FloatTextIsTheStandardShortestForm) {
  for (float value : EdgeFloats()) {
    EXPECT_EQ(PortableText(value), StdText(value))
        << "float bits " << std::bit_cast<uint32_t>(value);
  }
  // Every exponent and many mantissas: random bit patterns, the non-finite ones skipped.
  std::mt19937 bits(20270104);
  // Stops after five mismatches so that a broken conversion doesn't flood the log. The generator's
  // seed is fixed, so a failure repeats on the next run.
  int mismatches = 0;
  for (int i = 0; i < 200000 && mismatches < 5; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(bits()));
    // An exponent of all ones means infinity or NaN, which is one bit pattern in 256; the
    // infinities are covered by EdgeFloats.
    if (!std::isfinite(value)) {
      continue;
    }
    if (PortableText(value) != StdText(value)) {
      ++mismatches;
      ADD_FAILURE() << "float bits " << std::bit_cast<uint32_t>(value) << ": portable "
                    << PortableText(value) << ", standard " << StdText(value);
    }
  }
}

TEST(StdCompat, DoubleTextIsTheStandardShortestForm) {
  // The 64-bit generator fills the whole double, sign, exponent and mantissa, from one draw.
  std::mt19937_64 bits(7);
  int mismatches = 0;
  for (int i = 0; i < 50000 && mismatches < 5; ++i) {
    const double value = std::bit_cast<double>(static_cast<uint64_t>(bits()));
    if (!std::isfinite(value)) {
      continue;
    }
    if (PortableText(value) != StdText(value)) {
      ++mismatches;
      ADD_FAILURE() << "double " << StdText(value) << ": portable " << PortableText(value);
    }
  }
  // Widened floats need the digits of a double: 0.1f prints as "0.1", but the same value as a
  // double prints as "0.10000000149011612".
  for (float value : EdgeFloats()) {
    EXPECT_EQ(PortableText(static_cast<double>(value)), StdText(static_cast<double>(value)));
  }
}

// "0.125" needs five characters and the buffer has three. The standard reports this with
// value_too_large and a pointer to the end of the buffer, and callers may rely on both.
TEST(StdCompat, TooSmallABufferIsRefusedAsTheStandardDoes) {
  char buffer[3];
  auto result = engine::compat::ToCharsPortable(buffer, buffer + sizeof buffer, 0.125f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

// What the standard's reading makes of a text: where it stopped, the error and the value.
struct Reading {
  // An offset from the start of the text, so that two readings can be compared without their
  // pointers.
  long consumed;
  std::errc ec;
  float value;
};

Reading ReadStd(std::string_view text) {
  float value = -7.0f;  // untouched on an error
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return {end - text.data(), ec, value};
}

Reading ReadPortable(std::string_view text) {
  // Starts from the same marker as ReadStd, so a portable reader that writes to the value on an
  // error shows up as a difference from -7.
  float value = -7.0f;
  auto [end, ec] = engine::compat::FromCharsPortable(text.data(), text.data() + text.size(), value);
  return {end - text.data(), ec, value};
}

// The texts probe where reading stops as well as what it yields. "1e" reads 1 and consumes one
// character, since an exponent without digits is not part of the number; "0x10" reads 0 and stops
// at the 'x'; "+1" and " 1" fail with nothing consumed.
TEST(StdCompat, FloatReadingStopsAndFailsWhereTheStandardDoes) {
  const char* texts[] = {"1",
                         "-1.5",
                         "+1",
                         " 1",
                         "",
                         "-",
                         ".5",
                         "5.",
                         ".",
                         "1e",
                         "1e+",
                         "1e-3",
                         "2E10",
                         "1.5abc",
                         "inf",
                         "-Infinity",
                         "INFx",
                         "nan",
                         "nan(abc)",
                         "nan(",
                         "0x10",
                         "1e999",
                         "-1e999",
                         "1e-999",
                         "1e-40",
                         "00012.50",
                         "1335",
                         "0.1e1",
                         "e5",
                         "3.4028236e38",
                         "123456789012345678901234567890"};
  for (const char* text : texts) {
    const Reading expected = ReadStd(text);
    const Reading actual = ReadPortable(text);
    EXPECT_EQ(actual.consumed, expected.consumed) << '"' << text << '"';
    EXPECT_EQ(actual.ec, expected.ec) << '"' << text << '"';
    // NaN is not equal even to itself, so comparing the values would fail when both readers agree
    // on it.
    if (std::isnan(expected.value)) {
      EXPECT_TRUE(std::isnan(actual.value)) << '"' << text << '"';
    } else {
      EXPECT_EQ(actual.value, expected.value) << '"' << text << '"';
    }
  }
}

// Checks the portable writer against the portable reader: the text must be consumed to its end and
// give back the value it was made from.
TEST(StdCompat, ShortestTextsReadBackToTheSameFloat) {
  std::mt19937 bits(3);
  for (int i = 0; i < 20000; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(bits()));
    if (!std::isfinite(value)) {
      continue;
    }
    const std::string text = PortableText(value);
    float back = 0;
    auto [end, ec] =
        engine::compat::FromCharsPortable(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc{}) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    // Compares bits because 0 and -0 are equal as floats, and a lost sign would go unnoticed.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;
  }
}

}  // namespace
