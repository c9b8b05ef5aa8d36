#pragma once

#include <array>
#include <string_view>

namespace engine {
class Preferences;
}

// The player's choices from the settings screen. Each is kept as "true" or "false" under its own
// preferences key beside the save record ("SaveKey") and written only when the player changes
// it, so a player who never opens the settings leaves the preferences as they were (the music
// volume, a number, likewise). The
// defaults keep the game as it plays without a settings screen.
struct PlayerSettings {
  enum Setting { Sound, Haptics, ReducedMotion, HoldFreeRunning };
  static constexpr size_t kCount = 4;

  bool sound = true;
  bool haptics = true;
  bool reducedMotion = false;    // no camera shake, no screen flash
  bool holdFreeRunning = false;  // a tap starts running, the next tap stops
  // The music's volume in percent of its authored level, one of kMusicSteps, kept as its
  // number ("75") under kMusicKey. The music is silent with the sound off, whatever this says.
  int musicVolume = 100;
  static constexpr std::string_view kMusicKey = "MusicKey";
  static constexpr std::array<int, 5> kMusicSteps = {0, 25, 50, 75, 100};
  // The step after the current one, from the loudest back to silence (the settings button).
  static int NextMusicVolume(int volume);

  bool& operator[](Setting setting);
  bool operator[](Setting setting) const;

  // The preferences key and the defaults of each setting.
  static std::string_view KeyOf(Setting setting);
  static bool DefaultOf(Setting setting);

  // Every setting from `preferences`. A missing value keeps the default, and so does a damaged
  // one (anything but "true" or "false"), with one error line naming the file and the key; the
  // damaged value stays in the file until the player changes that setting.
  static PlayerSettings Load(const engine::Preferences& preferences);
  // Writes one setting under its key and flushes the preferences.
  void Store(engine::Preferences& preferences, Setting setting) const;
  void StoreMusicVolume(engine::Preferences& preferences) const;

  // The settings the running game follows: loaded when the screens are created, changed by the
  // settings screen, read by whatever presents the game (sound, haptics, motion) and by the
  // touch gestures (hold-free running).
  static PlayerSettings& Current();
};
