#pragma once

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "game/definitions/player_settings.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The pause and settings screens. The play screen's pause button, or the host pausing the game
// when the window loses the focus, freezes the game (engine::Runtime::SetPaused) and shows the
// pause screen over it: resume lets the game go on, restart plays the level again from its start
// (the save is untouched), settings opens the player's settings, each a button that flips one
// and keeps it in the preferences. Loads PlayerSettings::Current() from the preferences when the
// screens are created. It sits on an object that is active from the scene's start (the screens'
// root); every reference is required, so the loader refuses content that leaves one out.
class PauseMenu : public engine::Component, public engine::PauseListener {
 public:
  LT_REFLECT_DECLARE()

  engine::Button* pauseButton = nullptr;      // on the play screen
  engine::GameObject* pauseScreen = nullptr;  // the canvas shown while paused
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* settingsPanel = nullptr;
  engine::Button* resumeButton = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* settingsButton = nullptr;
  engine::Button* backButton = nullptr;
  // One button per setting; the first Text below each shows its name and state.
  engine::Button* soundButton = nullptr;
  engine::Button* musicButton = nullptr;  // steps the music volume down, then back to full
  engine::Button* hapticsButton = nullptr;
  engine::Button* reducedMotionButton = nullptr;
  engine::Button* holdFreeRunningButton = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void OnPauseChanged(bool paused) override;

  // What the buttons do.
  void Pause();
  void Resume();
  void Restart();
  void ShowSettings(bool show);
  void Toggle(PlayerSettings::Setting setting);
  void StepMusicVolume();

 private:
  engine::Button* ButtonOf(PlayerSettings::Setting setting) const;
  void ShowState(PlayerSettings::Setting setting);
  void ShowMusicVolume();
  void ShowSwitch(engine::GameObject& button, float position, bool on);

  engine::Subscription pauseSubscription_;
};
