/*
 * Checks the options for generating and proving levels: one full list that must parse, then lists
 * with a value out of range, a missing partner or a clash, whose error must contain the row's
 * message. Both tests go through Parse, which fixes the environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {
namespace {

using ::testing::HasSubstr;

// Home has to be set: with no folder to derive the data folder from, parsing would fail for that
// reason and hide the error under test.
ParsedCommandLine Parse(std::vector<std::string_view> args) {
  Environment env;
  env.home = "/home/player";
  env.builtInContent = "/src/content";
  return ParseCommandLine(args, env);
}

TEST(GenerateLevelOptions, TakeABandASeedAFileAndTheProofsOptions) {
  ParsedCommandLine parsed = Parse({"--generate-level", "3", "--seed", "12", "--out", "l.json",
                                    "--prove", "--workers=2", "--tweak", "-1", "--level", "80"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->generateBand, 3);
  EXPECT_EQ(parsed.options->seed, 12);
  EXPECT_EQ(parsed.options->outFile, "l.json");
  EXPECT_TRUE(parsed.options->prove);
  EXPECT_EQ(parsed.options->workers, 2);
  EXPECT_EQ(parsed.options->tweak, -1);
  EXPECT_EQ(parsed.options->level, 80);
  ASSERT_TRUE(Parse({"--headless", "--autoplay", "--prove-levels"}).options);
}

TEST(GenerateLevelOptions, BadValuesAndCombinationsNameTheOption) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // Most rows change one thing in a complete list, so only that can cause the error. The numbers
  // lie just outside their range: bands 0 and 6 for 1 to 5, tweak 4 for -3 to 3.
  const Case cases[] = {
      {{"--generate-level", "0", "--seed", "1", "--out", "f"},
       "--generate-level: expected a band from 1 to 5, got \"0\""},
      {{"--generate-level", "6", "--seed", "1", "--out", "f"}, "got \"6\""},
      {{"--generate-level", "2", "--out", "f"}, "--generate-level needs --seed N"},
      {{"--generate-level", "2", "--seed", "1"}, "--generate-level needs --out FILE"},
      {{"--generate-level", "2", "--seed", "1", "--out", "f", "--validate"}, "a tool of its own"},
      {{"--generate-level", "2", "--seed", "1", "--out", "f", "--tweak", "4"},
       "--tweak: expected a whole number from -3 to 3"},
      {{"--out", "f"}, "--out needs --generate-level"},
      {{"--prove"}, "--prove needs --generate-level"},
      {{"--workers", "0"}, "--workers: expected a number of worker threads from 1 to 2147483647"},
      {{"--prove-levels=yes"}, "--prove-levels takes no value"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = Parse(c.args);
    // The message doubles as the label that tells which row failed.
    EXPECT_FALSE(parsed.options) << c.message;
    EXPECT_THAT(parsed.error, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace app
