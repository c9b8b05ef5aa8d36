/*
 * Checks that player settings survive a round trip through the preferences file and that
 * unreadable values fall back to defaults. Each test works in its own temporary folder, either
 * storing through one Preferences object and loading through a second, or writing prefs.json by
 * hand before Preferences opens it. The on/off settings are stored as the strings "true" and
 * "false"; the music volume is stored as a number in a string.
 */
#include "game/definitions/player_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/preferences.h"
#include "tests/support/error_log.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ErrorLog;
using test_support::TempDir;

// The on/off settings the restart test loops over; a new one is covered there only once it is
// listed here. The music volume is not a Setting and has its own test.
constexpr PlayerSettings::Setting kAll[] = {PlayerSettings::Sound, PlayerSettings::Haptics,
                                            PlayerSettings::ReducedMotion,
                                            PlayerSettings::HoldFreeRunning};

TEST(PlayerSettingsTest, WithoutStoredValuesTheDefaultsKeepTheGameAsItWas) {
  TempDir dir;
  engine::Preferences preferences(dir.path());
  PlayerSettings settings = PlayerSettings::Load(preferences);
  EXPECT_TRUE(settings.sound);
  EXPECT_TRUE(settings.haptics);
  EXPECT_FALSE(settings.reducedMotion);
  EXPECT_FALSE(settings.holdFreeRunning);
}

// Tries all sixteen pairs of changed and read setting, so two settings sharing a key, or a Store
// that writes more than the one asked for, would fail.
TEST(PlayerSettingsTest, EachSettingSurvivesARestartUnderItsOwnKey) {
  for (PlayerSettings::Setting changed : kAll) {
    TempDir dir;
    {
      engine::Preferences preferences(dir.path());
      preferences.SetString("SaveKey", R"({"level":4})");
      PlayerSettings settings;
      // Flipping the default makes the stored value distinguishable from a missing one: a setting
      // that defaults to true is written as "false".
      settings[changed] = !PlayerSettings::DefaultOf(changed);
      settings.Store(preferences, changed);
    }
    // A new process: a new store read from the file.
    engine::Preferences reopened(dir.path());
    PlayerSettings loaded = PlayerSettings::Load(reopened);
    for (PlayerSettings::Setting setting : kAll) {
      EXPECT_EQ(loaded[setting], setting == changed ? !PlayerSettings::DefaultOf(setting)
                                                    : PlayerSettings::DefaultOf(setting))
          << PlayerSettings::KeyOf(changed) << " changed, " << PlayerSettings::KeyOf(setting)
          << " read";
      // Settings that were not changed leave no key behind, so they keep following the default.
      EXPECT_EQ(reopened.HasKey(PlayerSettings::KeyOf(setting)), setting == changed);
    }
    EXPECT_EQ(reopened.GetString(PlayerSettings::KeyOf(changed)),
              PlayerSettings::DefaultOf(changed) ? "false" : "true");
    // The save record beside it is untouched.
    EXPECT_EQ(reopened.GetString("SaveKey"), R"({"level":4})");
  }
}

// Load judges each key by itself: three of the four values are unreadable and log one error each,
// while "false" for haptics still takes effect. "TRUE" is among the unreadable ones, so the match
// is case-sensitive.
TEST(PlayerSettingsTest, ADamagedValueFallsBackToTheDefaultNamingItsKey) {
  TempDir dir;
  test_support::WriteFile(dir.path() / "prefs.json",
                          R"({"SoundKey": "off", "HapticsKey": "false", "ReducedMotionKey": "",)"
                          R"( "HoldFreeRunningKey": "TRUE"})");
  engine::Preferences preferences(dir.path());
  ErrorLog errors;
  PlayerSettings settings = PlayerSettings::Load(preferences);
  EXPECT_TRUE(settings.sound);
  EXPECT_FALSE(settings.haptics);  // readable, so it counts
  EXPECT_FALSE(settings.reducedMotion);
  EXPECT_FALSE(settings.holdFreeRunning);
  // Stops the test here if the count is wrong, since the lines below index into the log. The
  // errors come in the order sound, reduced motion, hold free running.
  ASSERT_EQ(errors.lines.size(), 3u);
  EXPECT_NE(errors.lines[0].find("prefs.json: \"SoundKey\": expected \"true\" or \"false\""),
            std::string::npos)
      << errors.lines[0];
  EXPECT_NE(errors.lines[1].find("\"ReducedMotionKey\""), std::string::npos) << errors.lines[1];
  EXPECT_NE(errors.lines[2].find("\"HoldFreeRunningKey\""), std::string::npos) << errors.lines[2];
  // Nothing is lost: the damaged values stay until the player changes them.
  EXPECT_EQ(preferences.GetString("SoundKey"), "off");
}

TEST(PlayerSettingsTest, TheMusicVolumeKeepsItsStepAndABadOneIsTheDefaultNamingItsKey) {
  struct Case {
    const char* stored;
    int volume;
    // 30 lies within the range but is not one of the steps of 25, so it is refused like "loud". 0
    // is a valid volume and logs nothing.
    bool logged;
  } cases[] = {{"25", 25, false},   {"0", 0, false}, {"100", 100, false}, {"30", 100, true},
               {"loud", 100, true}, {"", 100, true}, {"-25", 100, true}};
  for (const Case& c : cases) {
    TempDir dir;
    test_support::WriteFile(dir.path() / "prefs.json",
                            std::string(R"({"MusicKey": ")") + c.stored + R"("})");
    engine::Preferences preferences(dir.path());
    ErrorLog errors;
    const PlayerSettings settings = PlayerSettings::Load(preferences);
    EXPECT_EQ(settings.musicVolume, c.volume) << c.stored;
    ASSERT_EQ(errors.lines.size(), c.logged ? 1u : 0u) << c.stored;
    if (c.logged) {
      EXPECT_NE(errors.lines[0].find("prefs.json: \"MusicKey\""), std::string::npos)
          << errors.lines[0];
    }
  }
  // The button steps down to silence and then back to the loudest; a stored volume reads back.
  EXPECT_EQ(PlayerSettings::NextMusicVolume(100), 75);
  // Stepping past silence wraps round to 100 instead of going negative.
  EXPECT_EQ(PlayerSettings::NextMusicVolume(0), 100);
  TempDir dir;
  {
    engine::Preferences preferences(dir.path());
    PlayerSettings settings;
    settings.musicVolume = 50;
    settings.StoreMusicVolume(preferences);
  }
  engine::Preferences reopened(dir.path());
  EXPECT_EQ(reopened.GetString("MusicKey"), "50");
  EXPECT_EQ(PlayerSettings::Load(reopened).musicVolume, 50);
}

}  // namespace
