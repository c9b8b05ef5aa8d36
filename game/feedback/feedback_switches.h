#pragma once

// What the player has chosen to feel. The defaults are the game as it ships; the settings screen
// changes them through GameFeedback::SetSwitches.
struct FeedbackSwitches {
  bool sound = true;
  bool haptics = true;
  bool reducedMotion = false;  // no camera shake and no screen flash
};
