/*
 * Checks both ends of a recorded game: PointerDriver, which turns headings into finger events, and
 * the recording code, which writes such events under a header and reads them back. The driver
 * remembers whether and where the finger is down, so its tests call Next with rising frame
 * numbers. The recorder wraps another input source and notes its button edges as events, and the
 * text from Script must load again as the same events.
 */
#include <gtest/gtest.h>

#include <string>

#include "bot/pointer_driver.h"
#include "bot/recording.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"

namespace bot {
namespace {

using Action = engine::ScriptedInputSource::Action;

Intent Steer(float x, float z) {
  Intent intent;
  intent.kind = Intent::Kind::Steer;
  intent.heading = {x, 0, z};
  return intent;
}

TEST(PointerDriver, PressesThenStepsTheFingerAlongTheHeading) {
  PointerDriver driver;
  driver.SetScreen(750, 1335);
  auto down = driver.Next(Steer(1, 0), 1);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->action, Action::Down);
  auto right = driver.Next(Steer(1, 0), 2);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->action, Action::Move);
  EXPECT_GT(right->x, down->x);  // world +x is screen right
  EXPECT_FLOAT_EQ(right->y, down->y);
  auto up = driver.Next(Steer(0, 1), 3);
  EXPECT_GT(up->y, right->y);  // world +z is screen up
  auto lift = driver.Next(Intent{}, 4);
  ASSERT_TRUE(lift);
  EXPECT_EQ(lift->action, Action::Up);
  EXPECT_FALSE(driver.Next(Intent{}, 5));  // nothing to lift
}

TEST(PointerDriver, LiftsAndPressesAgainAtTheMiddleBeforeAnEdge) {
  PointerDriver driver;
  driver.SetScreen(100, 100);
  auto first = driver.Next(Steer(1, 0), 1);
  int64_t frame = 2;
  std::optional<PointerDriver::Event> event;
  // The bound of 1000 frames only ends the loop when no lift comes; the check after it then fails
  // on the Move.
  do {
    event = driver.Next(Steer(1, 0), frame++);
    ASSERT_TRUE(event);
    // On a screen 100 wide the finger may not go past 85, the lift included, so it keeps 15 pixels
    // from the edge.
    ASSERT_LE(event->x, 85.f);
  } while (event->action == Action::Move && frame < 1000);
  EXPECT_EQ(event->action, Action::Up);
  // The loop has already moved frame on, so the press falls on the frame after the lift. Next
  // gives at most one event a call, so the two cannot share a frame.
  auto again = driver.Next(Steer(1, 0), frame);
  EXPECT_EQ(again->action, Action::Down);
  EXPECT_FLOAT_EQ(again->x, first->x);
}

TEST(RecordingHeader, ReadsWhatItWritesAndNamesABadLine) {
  RecordingHeader header;
  header.seed = -3;
  header.level = 12;
  header.frames = 901;
  header.screenWidth = 529;
  header.screenHeight = 942;
  header.content = "00ff00ff00ff00ff";
  RecordingHeader read = RecordingHeader::Parse(header.Format() + "5 down 1 2\n", "run.input");
  EXPECT_EQ(read.seed, -3);
  EXPECT_EQ(read.level, 12);
  EXPECT_EQ(read.frames, 901);
  EXPECT_EQ(read.screenWidth, 529);
  EXPECT_EQ(read.screenHeight, 942);
  EXPECT_EQ(read.content, "00ff00ff00ff00ff");

  // The messages are matched as parts of the full text. The number after the file name counts
  // comment lines too, so a bad second line is reported as 2.
  const std::pair<const char*, const char*> bad[] = {
      {"# seed x\n",
       "run.input:1: expected '# seed N', N a whole number from -2147483648 to "
       "2147483647, got '# seed x'"},
      {"# a comment\n# level 0\n", "run.input:2: expected '# level N', N a level number"},
      {"# screen 10 x\n", "run.input:1: expected '# screen W H', W and H whole numbers"},
      {"# frames -1\n", "run.input:1: expected '# frames N', N a number of frames from 0 to"},
      // A comment led by a header key is a header line, and must have its exact shape.
      {"# level one of the demo\n", "run.input:1: expected '# level N'"},
  };
  for (const auto& [text, message] : bad) {
    try {
      RecordingHeader::Parse(text, "run.input");
      ADD_FAILURE() << text;
    } catch (const engine::InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // Other comments are no header.
  EXPECT_FALSE(RecordingHeader::Parse("# one of the demo levels\n", "demo.input").level);
}

// A source that presses and lifts the primary button within one frame.
class ClickSource : public engine::InputSource {
 public:
  void Sample(engine::InputState& state, int64_t frame) override {
    if (frame == 3) {
      // Both edges are set while held stays false, so a recorder that watched held alone would
      // miss the click.
      state.mouseDown[0] = state.mouseUp[0] = true;
      state.mouseHeld[0] = false;
      state.mousePosition = {10, 20, 0};
    }
  }
};

TEST(InputRecorder, KeepsAClickWithinOneFrameAsAPressThenALift) {
  engine::Input::Reset();
  InputRecorder recorder(std::make_unique<ClickSource>());
  engine::InputState state;
  for (int64_t frame = 1; frame <= 5; ++frame) {
    // ClickSource clears nothing itself, so each frame must begin with fresh edges or the click
    // would repeat.
    state.BeginFrame();
    recorder.Sample(state, frame);
  }
  ASSERT_EQ(recorder.events().size(), 2u);
  EXPECT_EQ(recorder.events()[0].action, Action::Down);
  EXPECT_EQ(recorder.events()[0].frame, 3);
  EXPECT_EQ(recorder.events()[1].action, Action::Up);
  // The lift is put off by one frame, so that a replay shows a press and then a release.
  EXPECT_EQ(recorder.events()[1].frame, 4);
  // The script it writes reads back as the same events.
  auto script = engine::ScriptedInputSource::FromText(recorder.Script({}), "rec");
  ASSERT_EQ(script.events().size(), 2u);
  EXPECT_EQ(script.events()[1].frame, 4);
  EXPECT_FLOAT_EQ(script.events()[0].y, 20);
}

}  // namespace
}  // namespace bot
