/*
 * Feeds tables of argument lists to ParseCommandLine and checks either the options it yields or
 * the text of its error. Parse hands each list over together with an Environment built in the
 * test, so the results do not depend on the variables of the machine. A good list must give
 * options and an empty error; a bad one must give no options and a one-line error that contains
 * the row's message. The last test keeps the arguments short and varies the environment instead,
 * to pin where the data and content folders come from.
 */
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using ::testing::HasSubstr;

// Sets only the two values that the defaults fall back to: home leads to the data folder,
// builtInContent to the content folder. The first good row relies on the XDG folder and the
// content override staying unset here.
Environment TestEnvironment() {
  Environment env;
  env.home = "/home/player";
  env.builtInContent = "/src/content";
  return env;
}

// Takes the list by value so that a call can pass it in braces. The views point into string
// literals, which outlive the call; a table row built from a temporary std::string would dangle by
// the time the loop reads it.
ParsedCommandLine Parse(std::vector<std::string_view> args, const Environment& env) {
  return ParseCommandLine(args, env);
}

TEST(CommandLine, GoodArgumentLists) {
  struct Case {
    std::vector<std::string_view> args;
    // A plain function pointer is enough because the lambdas capture nothing; one with a capture
    // would not convert to it.
    void (*check)(const Options&);
  };
  const Case cases[] = {
      {{},
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.contentDir, "/src/content");
         EXPECT_EQ(o.dataDir, "/home/player/.local/share/looptrap");
         // Not given has to differ from 0: --headless alone is refused, while --headless with
         // --frames=0 is accepted.
         EXPECT_FALSE(o.frames);
         EXPECT_FALSE(o.seed);
         EXPECT_TRUE(o.eventsFile.empty());
         EXPECT_EQ(o.pointerMode, PointerMode::Default);
       }},
      {{"--headless", "--frames", "600", "--seed", "-7", "--events", "-"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 600);
         // "-7" follows an option that needs a value, so it is taken as that value and not as an
         // unknown option. The lone "-" after --events is kept as it is in the same way.
         EXPECT_EQ(o.seed, -7);
         EXPECT_EQ(o.eventsFile, "-");
       }},
      {{"--headless", "--input", "demo.input"},  // the script ends the run
       [](const Options& o) {
         EXPECT_EQ(o.inputFile, "demo.input");
         EXPECT_FALSE(o.frames);
       }},
      {{"--headless", "--frames=0", "--content=/c", "--data-dir", "/d"},
       [](const Options& o) {
         // Both spellings of a value are accepted in one list: joined with "=", as in --frames=0,
         // or as the next argument, as in --data-dir /d.
         EXPECT_EQ(o.frames, 0);
         EXPECT_EQ(o.contentDir, "/c");
         EXPECT_EQ(o.dataDir, "/d");
       }},
      {{"--screenshot", "shot.png", "--frames", "30", "--touch"},
       [](const Options& o) {
         // Accepted because there is a window and at least one frame; the same option with
         // --headless, or with --frames 0, is among the bad rows.
         EXPECT_EQ(o.screenshotFile, "shot.png");
         EXPECT_EQ(o.frames, 30);
         EXPECT_EQ(o.pointerMode, PointerMode::Touch);
         EXPECT_FALSE(o.windowSize);
       }},
      {{"--window-size", "1280x720"},
       [](const Options& o) {
         // The outer parentheses are needed: braces do not shield the comma in {1280, 720} from
         // the preprocessor, which would see three macro arguments.
         EXPECT_EQ(o.windowSize, (std::pair{1280, 720}));
       }},
      {{"--mouse", "--mouse", "--seed", "2147483647", "--frames", "+5"},
       [](const Options& o) {
         // Repeating one mode is no conflict; only --touch together with --mouse is.
         EXPECT_EQ(o.pointerMode, PointerMode::Mouse);
         // The largest 32-bit int still passes; 2147483648, one more, is a bad row. The "+5" shows
         // that a leading plus sign is accepted.
         EXPECT_EQ(o.seed, 2147483647);
         EXPECT_EQ(o.frames, 5);
       }},
      {{"--frames", "1", "--frames", "2"}, [](const Options& o) { EXPECT_EQ(o.frames, 2); }},
      {{"--help", "--bogus"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      // The content tools run alone: no --frames needed even with --headless.
      {{"--headless", "--validate", "--content", "/c"},
       [](const Options& o) {
         EXPECT_TRUE(o.validate);
         EXPECT_EQ(o.contentDir, "/c");
       }},
      {{"--print-schema=out"}, [](const Options& o) { EXPECT_EQ(o.printSchemaDir, "out"); }},
      {{"--watch", "--seed", "4"}, [](const Options& o) { EXPECT_TRUE(o.watch); }},
      {{"--headless", "--autoplay", "--level", "3", "--record=run.input"},  // the bot ends it
       [](const Options& o) {
         EXPECT_TRUE(o.autoplay);
         EXPECT_EQ(o.level, 3);
         EXPECT_EQ(o.recordFile, "run.input");
         EXPECT_FALSE(o.frames);
         // --autoplay alone does not fill this in; it takes --levels-played, as in the next row.
         EXPECT_FALSE(o.levelsPlayed);
       }},
      {{"--autoplay", "--levels-played", "12"},
       [](const Options& o) { EXPECT_EQ(o.levelsPlayed, 12); }},
      {{"--autoplay", "--persona=beginner"},
       [](const Options& o) { EXPECT_EQ(o.persona, "beginner"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ParsedCommandLine parsed = Parse(c.args, TestEnvironment());
    // Has to be an ASSERT, since the check below dereferences options. A failure leaves the whole
    // test, so the rows after it are not run.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.error.empty());
    c.check(*parsed.options);
  }
}

// Order matters for --help: ahead of --bogus it wins and the list is good, but here --bogus comes
// first and is reported.
TEST(CommandLine, BadArgumentListsNameTheOption) {
  struct Case {
    std::vector<std::string_view> args;
    // Looked for anywhere in the error, so a row may give only its beginning: "--frames: expected
    // a whole number" also fits the longer text that "-1" gets.
    const char* message;
  };
  const Case cases[] = {
      {{"--fast"}, "unknown option --fast"},
      {{"-x"}, "unknown option -x"},
      {{"--fast=1"}, "unknown option --fast"},
      {{"--bogus", "--help"}, "unknown option --bogus"},
      {{"level1"}, "unexpected argument \"level1\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--content"}, "--content needs a value"},
      {{"--events="}, "--events: expected a file or -, got an empty value"},
      {{"--frames", "ten"}, "--frames: expected a whole number"},
      {{"--frames", "-1"}, "--frames: expected a whole number of frames, 0 or more, got \"-1\""},
      {{"--frames", "1.5"}, "--frames: expected a whole number"},
      {{"--frames", "12abc"}, "--frames: expected a whole number"},
      {{"--frames", "99999999999999999999"}, "--frames: expected a whole number"},
      {{"--frames="}, "--frames: expected a whole number"},
      {{"--seed", "x"}, "--seed: expected a whole number"},
      {{"--seed", "2147483648"}, "--seed: expected a whole number"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless"}, "--headless needs --frames N, or --input FILE"},
      {{"--headless", "--seed", "3"}, "--headless needs --frames"},
      {{"--touch", "--mouse"}, "--touch and --mouse exclude each other"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs --frames N"},
      {{"--headless", "--frames", "5", "--screenshot", "a.png"}, "--screenshot needs a window"},
      {{"--headless", "--frames", "5", "--watch"}, "--watch needs a window"},
      {{"--validate=yes"}, "--validate takes no value"},
      {{"--print-schema"}, "--print-schema needs a value"},
      {{"--validate", "--print-schema", "d"}, "--validate and --print-schema are two tools"},
      {{"--level", "0"}, "--level: expected a level number from 1 to 2147483647, got \"0\""},
      {{"--level", "-2"}, "--level: expected a level number from 1 to 2147483647"},
      {{"--level", "two"}, "--level: expected a level number from 1 to 2147483647"},
      {{"--level"}, "--level needs a value"},
      {{"--autoplay", "--levels-played", "0"}, "--levels-played: expected a number of levels"},
      {{"--levels-played", "2"}, "--levels-played needs --autoplay"},
      {{"--persona", "casual"}, "--persona needs --autoplay"},
      {{"--autoplay", "--persona", "pro"},
       "--persona: expected one of expert, casual, beginner, got \"pro\""},
      {{"--autoplay", "--persona="}, "--persona: expected a persona name, got an empty value"},
      {{"--autoplay", "--input", "a.input"}, "--autoplay and --input exclude each other"},
      {{"--autoplay=yes"}, "--autoplay takes no value"},
      {{"--record="}, "--record: expected a file, got an empty value"},
      {{"--window-size", "1280"}, "--window-size: expected WIDTHxHEIGHT"},
      {{"--window-size", "0x720"}, "--window-size: expected WIDTHxHEIGHT"},
      {{"--window-size=720x"}, "--window-size: expected WIDTHxHEIGHT"},
      {{"--headless", "--frames", "5", "--window-size", "720x1280"},
       "--window-size needs a window"},
      // Control characters in an argument are shown escaped, so the message stays one line.
      {{"--fa\nst"}, "unknown option --fa\\nst"},
      {{"--frames", "1\n\x1b[2J"}, "got \"1\\n\\x1b[2J\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ParsedCommandLine parsed = Parse(c.args, TestEnvironment());
    // Nothing below reads the options, so an EXPECT will do, and a failing row does not keep the
    // later ones from running.
    EXPECT_FALSE(parsed.options);
    EXPECT_THAT(parsed.error, HasSubstr(c.message));
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);  // one line
  }
}

// Pins the order of precedence: an absolute XDG folder beats home, and the override beats the
// built-in content. An empty string counts as not set, and "relative/data" is passed over in
// favour of home.
TEST(CommandLine, DefaultsFollowTheEnvironment) {
  struct Case {
    const char* home;
    const char* xdg;
    const char* contentOverride;
    const char* dataDir;  // null: an error
    const char* contentDir;
  };
  const Case cases[] = {
      {"/home/p", "", "", "/home/p/.local/share/looptrap", "/src/content"},
      {"/home/p", "/xdg/data", "", "/xdg/data/looptrap", "/src/content"},
      {"/home/p", "relative/data", "", "/home/p/.local/share/looptrap", "/src/content"},
      {"", "/xdg/data", "/my/content", "/xdg/data/looptrap", "/my/content"},
      {"", "", "", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home) + "|" + c.xdg + "|" + c.contentOverride);
    // Starts from the shared environment to keep its builtInContent, which the rows without an
    // override expect as /src/content.
    Environment env = TestEnvironment();
    env.home = c.home;
    env.xdgDataHome = c.xdg;
    env.contentOverride = c.contentOverride;
    ParsedCommandLine parsed = Parse({}, env);
    if (c.dataDir == nullptr) {
      EXPECT_FALSE(parsed.options);
      EXPECT_THAT(parsed.error, HasSubstr("--data-dir"));
      // Naming the folder on the command line needs no environment.
      EXPECT_TRUE(Parse({"--data-dir", "/d"}, env).options);
      // There are no options to dereference in this row, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->dataDir, c.dataDir);
    EXPECT_EQ(parsed.options->contentDir, c.contentDir);
    // An explicit --content beats the environment.
    EXPECT_EQ(Parse({"--content", "/x"}, env).options->contentDir, "/x");
  }
}

}  // namespace
}  // namespace app
