#include "engine/platform/audio/sound_effect.h"

#include <string>

#include "engine/scene/reflection.h"

namespace {
// Longer stages would make an effect a piece of music; the mixer's clips stay small.
constexpr double kMaxStageSeconds = 2;
constexpr double kMinHz = 20, kMaxHz = 8000;
constexpr double kMaxSemitones = 24;
constexpr size_t kMaxNotes = 16;
constexpr double kMinCutoffHz = 100, kMaxCutoffHz = 16000;
// Loudness targets: nothing may be written to reach closer to full scale than -1 dB.
constexpr double kQuietestDb = -60, kCeilingDb = -1;
}  // namespace

// The limits live here, once: the loader refuses a file that breaks them and the schema
// generator writes them into SoundEffect.schema.json.
LT_REFLECT(engine::SoundEffect, "SoundEffect",
           t.Field("wave", &engine::SoundEffect::wave)
               .OneOf({"sine", "triangle", "square", "saw", "noise"})
               .Field("frequency", &engine::SoundEffect::frequency)
               .Range(kMinHz, kMaxHz)
               .Field("frequencyEnd", &engine::SoundEffect::frequencyEnd)
               .Range(kMinHz, kMaxHz)
               .Field("attack", &engine::SoundEffect::attack)
               .Range(0, kMaxStageSeconds)
               .Field("hold", &engine::SoundEffect::hold)
               .Range(0, kMaxStageSeconds)
               .Field("release", &engine::SoundEffect::release)
               .Range(0, kMaxStageSeconds)
               .Field("noise", &engine::SoundEffect::noise)
               .Range(0, 1)
               .Field("noiseCutoff", &engine::SoundEffect::noiseCutoff)
               .Range(kMinCutoffHz, kMaxCutoffHz)
               .Field("volume", &engine::SoundEffect::volume)
               .Range(0, 1)
               .Field("notes", &engine::SoundEffect::notes)
               .Range(-kMaxSemitones, kMaxSemitones)
               .MaxItems(kMaxNotes)
               .Field("rmsDb", &engine::SoundEffect::rmsDb)
               .Range(kQuietestDb, kCeilingDb)
               .Field("peakDb", &engine::SoundEffect::peakDb)
               .Range(kQuietestDb, kCeilingDb);)

namespace engine {

SoundEffectProblem CheckSoundEffect(const SoundEffect& effect) {
  SoundEffectProblem found;
  effect.GetTypeInfo().ForEachField([&](const FieldInfo& field) {
    std::string where;
    if (!found) {
      if (std::string problem = FieldLimitProblem(field, effect, where); !problem.empty()) {
        found = {field.name + where, problem};
      }
    }
  });
  if (!found && effect.attack + effect.hold + effect.release <= 0) {
    found = {"release", "attack, hold and release add up to no sound at all"};
  }
  return found;
}

void RegisterAudioTypes() {
  TypeOf<SoundEffect>();
}

}  // namespace engine
