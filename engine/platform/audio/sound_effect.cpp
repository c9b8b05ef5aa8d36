#include "engine/platform/audio/sound_effect.h"

#include <array>
#include <string_view>

#include "engine/scene/reflection.h"

LT_REFLECT(engine::SoundEffect, "SoundEffect",
           t.Field("wave", &engine::SoundEffect::wave)
               .Field("frequency", &engine::SoundEffect::frequency)
               .Field("frequencyEnd", &engine::SoundEffect::frequencyEnd)
               .Field("attack", &engine::SoundEffect::attack)
               .Field("hold", &engine::SoundEffect::hold)
               .Field("release", &engine::SoundEffect::release)
               .Field("noise", &engine::SoundEffect::noise)
               .Field("noiseCutoff", &engine::SoundEffect::noiseCutoff)
               .Field("volume", &engine::SoundEffect::volume)
               .Field("notes", &engine::SoundEffect::notes)
               .Field("rmsDb", &engine::SoundEffect::rmsDb)
               .Field("peakDb", &engine::SoundEffect::peakDb);)

namespace engine {
namespace {

constexpr std::array<std::string_view, 5> kWaves = {"sine", "triangle", "square", "saw", "noise"};
constexpr float kMinHz = 20, kMaxHz = 8000;
// Longer stages would make an effect a piece of music; the mixer's clips stay small.
constexpr float kMaxStageSeconds = 2;
constexpr float kMaxSemitones = 24;
constexpr size_t kMaxNotes = 16;
constexpr float kMinCutoffHz = 100, kMaxCutoffHz = 16000;
// Loudness targets: nothing may be written to reach closer to full scale than -1 dB.
constexpr float kQuietestDb = -60, kCeilingDb = -1;

std::string Range(float low, float high) {
  auto text = [](float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') {
      s.pop_back();
    }
    return s;
  };
  return "expected a number from " + text(low) + " to " + text(high);
}

}  // namespace

SoundEffectProblem CheckSoundEffect(const SoundEffect& effect) {
  bool knownWave = false;
  for (std::string_view wave : kWaves) {
    knownWave = knownWave || wave == effect.wave;
  }
  if (!knownWave) {
    return {"wave", "expected \"sine\", \"triangle\", \"square\", \"saw\" or \"noise\", got \"" +
                        effect.wave + "\""};
  }
  struct Bound {
    const char* field;
    float value, low, high;
  };
  const Bound bounds[] = {
      {"frequency", effect.frequency, kMinHz, kMaxHz},
      {"frequencyEnd", effect.frequencyEnd, kMinHz, kMaxHz},
      {"attack", effect.attack, 0, kMaxStageSeconds},
      {"hold", effect.hold, 0, kMaxStageSeconds},
      {"release", effect.release, 0, kMaxStageSeconds},
      {"noise", effect.noise, 0, 1},
      {"noiseCutoff", effect.noiseCutoff, kMinCutoffHz, kMaxCutoffHz},
      {"volume", effect.volume, 0, 1},
      {"rmsDb", effect.rmsDb, kQuietestDb, kCeilingDb},
      {"peakDb", effect.peakDb, kQuietestDb, kCeilingDb},
  };
  for (const Bound& b : bounds) {
    if (!(b.value >= b.low && b.value <= b.high)) {
      return {b.field, Range(b.low, b.high)};
    }
  }
  if (effect.attack + effect.hold + effect.release <= 0) {
    return {"release", "attack, hold and release add up to no sound at all"};
  }
  if (effect.notes.size() > kMaxNotes) {
    return {"notes", "expected at most " + std::to_string(kMaxNotes) + " notes"};
  }
  for (size_t i = 0; i < effect.notes.size(); ++i) {
    if (!(effect.notes[i] >= -kMaxSemitones && effect.notes[i] <= kMaxSemitones)) {
      return {"notes[" + std::to_string(i) + "]", Range(-kMaxSemitones, kMaxSemitones)};
    }
  }
  return {};
}

void RegisterAudioTypes() {
  TypeOf<SoundEffect>();
}

}  // namespace engine
