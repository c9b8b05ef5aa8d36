/*
 * Declares the limits of a loop's fields, checks a loop against them and renders it to one clip.
 * CheckMusicLoop tests each record's own fields first, then the rules that span fields or records.
 * RenderMusicLoop relies on those checks: it casts the voices and indexes their pitches without
 * testing again. Each hit is synthesised as a SoundEffect of its own and added to a shared float
 * mix.
 */
#include "engine/platform/audio/music_loop.h"

#include <cmath>
#include <string>

#include "engine/platform/audio/sound_effect.h"
#include "engine/scene/reflection.h"

namespace {
constexpr double kMinHz = 20, kMaxHz = 8000;
constexpr double kMaxStageSeconds = 2;
constexpr double kMaxSemitones = 24;
constexpr double kMinCutoffHz = 100, kMaxCutoffHz = 16000;
constexpr double kMinTempo = 40, kMaxTempo = 240;
constexpr double kMinSteps = 4, kMaxSteps = 128;
constexpr size_t kMaxHits = 128;
constexpr size_t kMaxVoices = 6;
constexpr double kQuietestDb = -60, kCeilingDb = -1;
}  // namespace

// The range of `steps` ends at 127, the last step of the longest loop; VoiceProblem holds it to
// the actual loop's length.
LT_REFLECT(engine::MusicVoice, "MusicVoice",
           t.Field("wave", &engine::MusicVoice::wave)
               .OneOf({"sine", "triangle", "square", "saw", "noise"})
               .Field("frequency", &engine::MusicVoice::frequency)
               .Range(kMinHz, kMaxHz)
               .Field("attack", &engine::MusicVoice::attack)
               .Range(0, kMaxStageSeconds)
               .Field("hold", &engine::MusicVoice::hold)
               .Range(0, kMaxStageSeconds)
               .Field("release", &engine::MusicVoice::release)
               .Range(0, kMaxStageSeconds)
               .Field("noise", &engine::MusicVoice::noise)
               .Range(0, 1)
               .Field("noiseCutoff", &engine::MusicVoice::noiseCutoff)
               .Range(kMinCutoffHz, kMaxCutoffHz)
               .Field("volume", &engine::MusicVoice::volume)
               .Range(0, 1)
               .Field("steps", &engine::MusicVoice::steps)
               .Range(0, kMaxSteps - 1)
               .MaxItems(kMaxHits)
               .Field("pitches", &engine::MusicVoice::pitches)
               .Range(-kMaxSemitones, kMaxSemitones)
               .MaxItems(kMaxHits);)

LT_REFLECT(engine::MusicLoop, "MusicLoop",
           t.Field("tempo", &engine::MusicLoop::tempo)
               .Range(kMinTempo, kMaxTempo)
               .Field("steps", &engine::MusicLoop::steps)
               .Range(kMinSteps, kMaxSteps)
               .Field("voices", &engine::MusicLoop::voices)
               .MaxItems(kMaxVoices)
               .Field("rmsDb", &engine::MusicLoop::rmsDb)
               .Range(kQuietestDb, kCeilingDb)
               .Field("peakDb", &engine::MusicLoop::peakDb)
               .Range(kQuietestDb, kCeilingDb);)

namespace engine {
namespace {

// The first field of `object` outside its declared limits, as {path, problem}.
MusicLoopProblem FieldProblem(const Object& object, const std::string& prefix) {
  MusicLoopProblem found;
  // The callback cannot end the walk, so `found` guards it and the first problem is the one kept.
  object.GetTypeInfo().ForEachField([&](const FieldInfo& field) {
    std::string where;
    if (!found) {
      if (std::string problem = FieldLimitProblem(field, object, where); !problem.empty()) {
        found = {prefix + field.name + where, problem};
      }
    }
  });
  return found;
}

MusicLoopProblem VoiceProblem(const MusicVoice& voice, const MusicLoop& loop,
                              const std::string& prefix) {
  if (MusicLoopProblem found = FieldProblem(voice, prefix)) {
    return found;
  }
  // Each stage may be 0 by its own range; only all three at 0 are refused here, since negative
  // ones failed above.
  if (voice.attack + voice.hold + voice.release <= 0) {
    return {prefix + "release", "attack, hold and release add up to no sound at all"};
  }
  // The renderer reads `pitches` with the index of `steps`, so a shorter list would be read past
  // its end.
  if (voice.pitches.size() != voice.steps.size()) {
    return {prefix + "pitches", "one pitch for each of the " + std::to_string(voice.steps.size()) +
                                    " steps, got " + std::to_string(voice.pitches.size())};
  }
  for (size_t i = 0; i < voice.steps.size(); ++i) {
    const float step = voice.steps[i];
    // In a loop of 32 steps, 31 passes while 32 and 2.5 are refused.
    if (step != std::floor(step) || step >= static_cast<float>(loop.steps)) {
      return {prefix + "steps[" + std::to_string(i) + "]", "expected a whole step from 0 to " +
                                                               std::to_string(loop.steps - 1) +
                                                               ", got " + std::to_string(step)};
    }
  }
  return {};
}

}  // namespace

MusicLoopProblem CheckMusicLoop(const MusicLoop& loop) {
  // Comes first because the renderer divides by `tempo` and wraps at a length made from `steps`:
  // neither may be 0.
  if (MusicLoopProblem found = FieldProblem(loop, "")) {
    return found;
  }
  if (loop.voices.empty()) {
    return {"voices", "expected at least one MusicVoice"};
  }
  for (size_t i = 0; i < loop.voices.size(); ++i) {
    const std::string prefix = "voices[" + std::to_string(i) + "].";
    // The cast is null for an empty entry as well as for another record type, which is what makes
    // the renderer's static_cast valid.
    const auto* voice = dynamic_cast<const MusicVoice*>(loop.voices[i].get());
    if (voice == nullptr) {
      return {prefix + "type", "expected \"MusicVoice\""};
    }
    if (MusicLoopProblem found = VoiceProblem(*voice, loop, prefix)) {
      return found;
    }
  }
  return {};
}

SoundClip RenderMusicLoop(const MusicLoop& loop, int sampleRate) {
  // A beat holds four steps: at tempo 120 a step is 0.125 s, so 32 steps last 4 s, or 176400
  // samples at 44100 Hz.
  const double stepSeconds = 60.0 / loop.tempo / 4.0;
  const auto length = static_cast<size_t>(std::lround(stepSeconds * loop.steps * sampleRate));
  std::vector<float> mix(length, 0.0f);
  // Counts up across all voices, so the noise differs from hit to hit while the same loop still
  // renders to the same samples.
  unsigned seed = 1;
  for (const auto& record : loop.voices) {
    const auto& voice = static_cast<const MusicVoice&>(*record);
    for (size_t i = 0; i < voice.steps.size(); ++i) {
      SoundEffect hit;
      hit.wave = voice.wave;
      // Twelve semitones double the frequency: 110 Hz at pitch 7 gives about 164.8 Hz. An equal
      // `frequencyEnd` keeps the pitch from sweeping.
      hit.frequency = voice.frequency * std::pow(2.0f, voice.pitches[i] / 12.0f);
      hit.frequencyEnd = hit.frequency;
      hit.attack = voice.attack;
      hit.hold = voice.hold;
      hit.release = voice.release;
      hit.noise = voice.noise;
      hit.noiseCutoff = voice.noiseCutoff;
      hit.volume = voice.volume;
      const SoundClip clip = Synthesize(hit, sampleRate, seed++);
      const auto start =
          static_cast<size_t>(std::lround(voice.steps[i] * stepSeconds * sampleRate));
      for (size_t s = 0; s < clip.samples.size(); ++s) {
        // The wrap carries a tail over the loop's end: with 176400 samples, a hit of 10000
        // starting at 170888 puts 5512 at the end and adds 4488 at the start.
        mix[(start + s) % length] += clip.At(s);
      }
    }
  }
  SoundClip out;
  out.sampleRate = sampleRate;
  out.samples.reserve(length);
  // Overlapping hits may add up beyond 1, so clamping waits until the whole sum is known.
  for (float value : mix) {
    out.samples.push_back(SoundClip::Quantize(value));
  }
  return out;
}

}  // namespace engine
