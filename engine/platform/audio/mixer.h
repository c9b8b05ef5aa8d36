#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

struct SoundClip;

// Mixes sound clips into one mono stream. The game thread asks for sounds with Play; the audio
// thread (or a test, offline) pulls samples with Render. The two meet only through a fixed ring
// of requests and a few atomics: Render takes no lock and allocates nothing, so it is safe in an
// audio callback.
class Mixer {
 public:
  static constexpr int kVoices = 16;     // sounds heard at once; a new one replaces the oldest
  static constexpr int kQueueSize = 64;  // requests between two Render calls; more are dropped

  explicit Mixer(int sampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // Game thread. Starts `clip` at the next Render, at `gain` (0..1) and played `rate` times
  // as fast (2 = an octave higher and half as long). The clip must outlive the mixer's use
  // of it: clips are made at load and kept for the process.
  void Play(const SoundClip& clip, float gain = 1, float rate = 1);
  // Game thread. Muted, the mixer renders silence and drops the sounds playing and asked for.
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }

  // Audio thread. Writes `frames` samples below -1 dBFS (0.891) in magnitude: loud mixes are
  // bent softly toward that ceiling instead of clipping.
  void Render(float* out, int frames);
  // The same as 16-bit signed samples.
  void RenderS16(int16_t* out, int frames);

  // Voices sounding after the last Render (tests).
  int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

 private:
  struct Request {
    const SoundClip* clip = nullptr;
    float gain = 1;
    float rate = 1;
  };
  struct Voice {
    const SoundClip* clip = nullptr;  // null: free
    double position = 0;              // in the clip's samples
    float gain = 1;
    float step = 1;  // clip samples per output sample
    uint64_t started = 0;
  };

  void TakeRequests();
  void Start(const Request& request);

  int sampleRate_;
  std::array<Request, kQueueSize> queue_{};
  std::atomic<uint32_t> queueHead_{0};  // next slot the game thread writes
  std::atomic<uint32_t> queueTail_{0};  // next slot the audio thread reads
  std::atomic<bool> muted_{false};
  std::atomic<int> activeVoices_{0};

  // Owned by the audio thread.
  std::array<Voice, kVoices> voices_{};
  uint64_t started_ = 0;
  static constexpr int kChunk = 256;
  std::array<float, kChunk> chunk_{};
};

// Maps any mix level below -1 dBFS in magnitude: unchanged up to the knee (0.7), then bent
// toward the ceiling.
float SoftLimit(float x);

}  // namespace engine
