#include "engine/platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/audio/sound_clip.h"

namespace engine {
namespace {

// The mix never comes closer to full scale than -1 dB: the limit a device's own resampling
// and a phone's speaker protection leave room for.
constexpr float kCeiling = 0.8912509f;  // -1 dBFS
constexpr float kKnee = 0.7f;
// Several full-level effects at once would otherwise bend the limiter all the time.
constexpr float kMasterGain = 0.7f;

}  // namespace

float SoftLimit(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= kKnee) {
    return x;
  }
  const float room = kCeiling - kKnee;
  // tanh stays below 1, so the result stays below the ceiling however loud the mix; the
  // std::min keeps float rounding of tanh(huge) == 1 from reaching it.
  const float bent =
      std::min(kKnee + room * std::tanh((magnitude - kKnee) / room), kCeiling - 1e-6f);
  return x < 0 ? -bent : bent;
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

void Mixer::Play(const SoundClip& clip, float gain, float rate) {
  if (clip.samples.empty() || clip.sampleRate <= 0 || !(rate > 0) || muted()) {
    return;
  }
  const uint32_t head = queueHead_.load(std::memory_order_relaxed);
  const uint32_t tail = queueTail_.load(std::memory_order_acquire);
  if (head - tail >= kQueueSize) {
    return;  // the audio thread has not caught up; a lost effect is better than a wait
  }
  queue_[head % kQueueSize] = Request{&clip, std::clamp(gain, 0.0f, 1.0f), rate};
  queueHead_.store(head + 1, std::memory_order_release);
}

void Mixer::TakeRequests() {
  uint32_t tail = queueTail_.load(std::memory_order_relaxed);
  const uint32_t head = queueHead_.load(std::memory_order_acquire);
  const bool mute = muted();
  for (; tail != head; ++tail) {
    if (!mute) {
      Start(queue_[tail % kQueueSize]);
    }
  }
  queueTail_.store(tail, std::memory_order_release);
}

void Mixer::Start(const Request& request) {
  Voice* chosen = &voices_[0];
  for (Voice& voice : voices_) {
    if (voice.clip == nullptr) {
      chosen = &voice;
      break;
    }
    if (voice.started < chosen->started) {
      chosen = &voice;
    }
  }
  chosen->clip = request.clip;
  chosen->position = 0;
  chosen->gain = request.gain;
  chosen->step =
      request.rate * static_cast<float>(request.clip->sampleRate) / static_cast<float>(sampleRate_);
  chosen->started = ++started_;
}

void Mixer::Render(float* out, int frames) {
  TakeRequests();
  const bool mute = muted();
  int sounding = 0;
  std::fill(out, out + frames, 0.0f);
  for (Voice& voice : voices_) {
    if (voice.clip == nullptr) {
      continue;
    }
    if (mute) {
      voice.clip = nullptr;
      continue;
    }
    const SoundClip& clip = *voice.clip;
    const size_t count = clip.samples.size();
    const double last = static_cast<double>(count - 1);
    for (int i = 0; i < frames; ++i) {
      if (voice.position > last) {
        voice.clip = nullptr;
        break;
      }
      // Linear interpolation between neighbours: pitch changes are small, so it is enough.
      const size_t index = static_cast<size_t>(voice.position);
      const float fraction = static_cast<float>(voice.position - static_cast<double>(index));
      const float here = clip.At(index);
      const float next = index + 1 < count ? clip.At(index + 1) : 0.0f;
      out[i] += voice.gain * (here + fraction * (next - here));
      voice.position += voice.step;
    }
    sounding += voice.clip != nullptr ? 1 : 0;
  }
  for (int i = 0; i < frames; ++i) {
    out[i] = SoftLimit(out[i] * kMasterGain);
  }
  activeVoices_.store(sounding, std::memory_order_relaxed);
}

void Mixer::RenderS16(int16_t* out, int frames) {
  while (frames > 0) {
    const int count = std::min(frames, kChunk);
    Render(chunk_.data(), count);
    for (int i = 0; i < count; ++i) {
      out[i] = static_cast<int16_t>(std::lround(chunk_[static_cast<size_t>(i)] * 32767.0f));
    }
    out += count;
    frames -= count;
  }
}

}  // namespace engine
