/*
 * Checks the JSON lines an EventStream produces, both through a callback that collects them and
 * through a file on disk. While a stream object exists it picks up the engine's global analytics
 * and log calls, and its own Scene, Prefs and Level methods add further lines. The lines carry the
 * frame count of the global clock, so the fixture resets that clock around the tests. What gets
 * captured depends on the stream's lifetime, which the tests control with local variables and
 * blocks.
 */
#include "app/event_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/analytics/analytics.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace app {
namespace {

using ::testing::ElementsAre;

class EventStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Time::Current() = engine::Time{}; }
  void TearDown() override { engine::Time::Current() = engine::Time{}; }
  // The callbacks capture the fixture and append here, so this has to outlive the streams; they
  // are locals of the test bodies, so it does.
  std::vector<std::string> lines;
};

TEST_F(EventStreamTest, EachKindOfEventIsOneCompactLine) {
  EventStream stream([this](const std::string& line) { lines.push_back(line); });
  engine::Analytics::LevelStart("3");
  engine::Log::Info("Cross");
  // No frame loop runs here, so the test sets the count by hand: the events from here on carry 2,
  // until it becomes 41.
  engine::Time::Current().frameCount = 2;
  stream.Scene("MainScene");
  std::string value = "{\"level\":2}";
  stream.Prefs("SaveKey", &value);
  // A null pointer stands for a deleted key and must come out as JSON null, while the value above
  // stays an escaped string and not a nested object.
  stream.Prefs("Old", nullptr);
  engine::Analytics::LevelPlaced(6, 2);
  engine::Time::Current().frameCount = 41;
  engine::Log::Error("bad \"thing\"\n");
  engine::Analytics::LevelFinish(true, 3.0f, "3");
  // Widened to a double, 0.1f would print as 0.10000000149011612, so the expected 0.1 pins the
  // score to float precision.
  engine::Analytics::LevelFinish(false, 0.1f, "12", {{"mode", "retry"}});

  // Compared as text, so key order counts too: frame and type come first, and properties appears
  // only when some were passed.
  EXPECT_THAT(
      lines,
      ElementsAre(
          R"({"frame":0,"type":"analytics","event":"level_start","level":"3"})",
          R"({"frame":0,"type":"log","level":"info","text":"Cross"})",
          R"({"frame":2,"type":"scene","name":"MainScene"})",
          R"({"frame":2,"type":"prefs","key":"SaveKey","value":"{\"level\":2}"})",
          R"({"frame":2,"type":"prefs","key":"Old","value":null})",
          R"({"frame":2,"type":"level","level":6,"template":2})",
          R"({"frame":41,"type":"log","level":"error","text":"bad \"thing\"\n"})",
          R"({"frame":41,"type":"analytics","event":"level_finish","completed":true,"score":3.0,"level":"3"})",
          R"({"frame":41,"type":"analytics","event":"level_finish","completed":false,"score":0.1,"level":"12","properties":{"mode":"retry"}})"));
}

TEST_F(EventStreamTest, TextThatIsNotUtf8StillGivesAValidLine) {
  EventStream stream([this](const std::string& line) { lines.push_back(line); });
  // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on it by default. Only the
  // text before it is checked, so how the byte is replaced stays open.
  engine::Log::Info("bad byte \xFF here");
  ASSERT_EQ(lines.size(), 1u);
  auto json = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(json["type"], "log");
  EXPECT_THAT(json["text"].get<std::string>(), ::testing::StartsWith("bad byte "));
}

TEST_F(EventStreamTest, StopsReceivingWhenDestroyed) {
  {
    EventStream stream([this](const std::string& line) { lines.push_back(line); });
  }
  engine::Analytics::LevelStart("1");
  EXPECT_TRUE(lines.empty());
}

TEST_F(EventStreamTest, WritesLinesToAFileAndReportsAFileItCannotOpen) {
  std::string path = ::testing::TempDir() + "/looptrap-events-test.jsonl";
  {
    // The block ends the stream's life before the file is read back, so the check does not depend
    // on when lines are flushed.
    std::string error;
    auto stream = EventStream::Open(path, error);
    ASSERT_TRUE(stream) << error;
    stream->Scene("MainScene");
    stream->Level(1, 1);
  }
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buffer[256] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(std::string(buffer, n),
            "{\"frame\":0,\"type\":\"scene\",\"name\":\"MainScene\"}\n"
            "{\"frame\":0,\"type\":\"level\",\"level\":1,\"template\":1}\n");

  std::string error;
  // Failure is an empty result plus a message that names the option and the path, not an
  // exception.
  EXPECT_FALSE(EventStream::Open("/nonexistent-folder/events.jsonl", error));
  EXPECT_THAT(error, ::testing::HasSubstr("--events /nonexistent-folder/events.jsonl"));
}

}  // namespace
}  // namespace app
