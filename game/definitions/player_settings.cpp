/*
 * Loads and stores the player's choices as text in the preferences. The on/off settings share one
 * path: the enum value picks both the key and, through operator[], the member, while the music
 * volume has its own key and list of steps. Load returns a fresh value and leaves Current
 * untouched, so the caller has to assign it there.
 */
#include "game/definitions/player_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace {
// KeyOf indexes this table by enum value, so the order must match Setting.
constexpr std::array<std::string_view, PlayerSettings::kCount> kKeys = {
    "SoundKey", "HapticsKey", "ReducedMotionKey", "HoldFreeRunningKey"};
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
}  // namespace

bool& PlayerSettings::operator[](Setting setting) {
  switch (setting) {
    case Sound:
      return sound;
    case Haptics:
      return haptics;
    case ReducedMotion:
      return reducedMotion;
    // Leaves the switch for the final return, so the function returns a reference on every path.
    case HoldFreeRunning:
      break;
  }
  return holdFreeRunning;
}

bool PlayerSettings::operator[](Setting setting) const {
  // Shares the switch above; the member is only read, and returned by value.
  return const_cast<PlayerSettings&>(*this)[setting];
}

std::string_view PlayerSettings::KeyOf(Setting setting) {
  return kKeys[static_cast<size_t>(setting)];
}

bool PlayerSettings::DefaultOf(Setting setting) {
  return PlayerSettings{}[setting];
}

PlayerSettings PlayerSettings::Load(const engine::Preferences& preferences) {
  PlayerSettings settings;
  for (size_t i = 0; i < kCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    const std::string_view key = KeyOf(setting);
    if (!preferences.HasKey(key)) {
      continue;
    }
    const std::string value = preferences.GetString(key);
    if (value == kTrue || value == kFalse) {
      settings[setting] = value == kTrue;
      continue;
    }
    engine::Log::Error(preferences.filePath().string() + ": \"" + std::string(key) +
                       "\": expected \"true\" or \"false\", not \"" + value +
                       "\"; using the default (" +
                       std::string(DefaultOf(setting) ? kTrue : kFalse) + ")");
  }
  if (preferences.HasKey(kMusicKey)) {
    const std::string value = preferences.GetString(kMusicKey);
    // Compares text rather than numbers, so "075" counts as damaged although it reads as 75.
    const auto step = std::find_if(kMusicSteps.begin(), kMusicSteps.end(),
                                   [&](int volume) { return std::to_string(volume) == value; });
    if (step != kMusicSteps.end()) {
      settings.musicVolume = *step;
    } else {
      engine::Log::Error(preferences.filePath().string() + ": \"" + std::string(kMusicKey) +
                         "\": expected one of \"0\", \"25\", \"50\", \"75\" or \"100\", not \"" +
                         value + "\"; using the default (" +
                         std::to_string(PlayerSettings{}.musicVolume) + ")");
    }
  }
  return settings;
}

int PlayerSettings::NextMusicVolume(int volume) {
  const auto step = std::find(kMusicSteps.begin(), kMusicSteps.end(), volume);
  // Silence wraps round to the loudest, and so does a volume that is not a step. This also keeps
  // step - 1 inside the array: 75 gives 50, 0 gives 100.
  if (step == kMusicSteps.begin() || step == kMusicSteps.end()) {
    return kMusicSteps.back();
  }
  return *(step - 1);
}

void PlayerSettings::StoreMusicVolume(engine::Preferences& preferences) const {
  preferences.SetString(kMusicKey, std::to_string(musicVolume));
  preferences.Save();
}

void PlayerSettings::Store(engine::Preferences& preferences, Setting setting) const {
  preferences.SetString(KeyOf(setting), (*this)[setting] ? kTrue : kFalse);
  preferences.Save();
}

PlayerSettings& PlayerSettings::Current() {
  // Starts with the defaults on the first call and lives as long as the process.
  static PlayerSettings current;
  return current;
}
