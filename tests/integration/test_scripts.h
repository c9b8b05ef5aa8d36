#pragma once

#include <cstdint>
#include <string>

namespace integration {

// The shipped demo drag of level 1 (content/demo/level1.input), as text.
extern const char* const kDemoFile;  // relative to the content folder
std::string DemoScript();

// The clear screen's next button and the failure screen's continue button share one spot:
// anchored at the bottom centre of the 750 x 1335 reference screen, 236 to 364 pixels up.
constexpr float kResultButtonX = 375;
constexpr float kResultButtonY = 300;

// Press after the opening fade, flick the finger up once and hold it still: the character runs
// north toward level 1's enemy, passes into its sight and stops where the finger lifts, about
// four units short of the enemy's spawn point; the enemy catches it and the level fails.
extern const std::string kRunNorthThenStand;

// A press at `frame` and its release two frames later, in the input file format.
std::string Tap(int64_t frame, float x, float y);

// A drag in the input file format, one event a frame: the finger goes down, then each step
// moves it 6 pixels along its heading (screen degrees, 0 = right, 90 = up), which is where the
// character heads.
class Drag {
 public:
  Drag(int64_t frame, float x, float y);
  // `frames` steps heading `degrees`.
  Drag& Straight(int frames, float degrees);
  // `frames` steps while the heading turns by `degrees` in all (positive: to the left).
  Drag& Turn(int frames, float degrees);
  // The finger stays where it is for `frames` frames.
  Drag& Hold(int frames);
  // Lifts the finger on the next frame and returns the whole script.
  std::string Up();
  int64_t frame() const { return frame_; }

 private:
  void Step();

  std::string text_;
  int64_t frame_;
  float x_, y_;
  float heading_ = 90;  // degrees
};

}  // namespace integration
