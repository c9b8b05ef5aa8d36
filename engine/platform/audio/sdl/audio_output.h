#pragma once

#include <memory>

#include "engine/platform/audio/sdl/audio_device.h"

struct SDL_Thread;

namespace engine {

class Mixer;

// The system's sound output, opened on a thread of its own so that the first frames do not
// wait for it: probing the sound systems of a machine without a card, and shutting SDL's
// audio part down again after the failed open, takes about a tenth of a second. Sounds asked
// for before the device plays wait in the mixer's queue.
//
// SDL counts its initialised parts without a lock: while the thread runs, the game thread may
// not initialise or shut down any other part (open the haptics motor before this).
class AudioOutput {
 public:
  // Starts opening the default output playing `mixer`, which must outlive this object.
  explicit AudioOutput(Mixer& mixer);
  // Waits for the opening, then closes the device if one was opened.
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Waits for the opening; true when a device plays the mixer. Nothing on the game's path
  // calls this: it is for the programs and tests that want to know.
  bool WaitUntilOpen();

 private:
  static int Opener(void* self);

  Mixer& mixer_;
  std::unique_ptr<AudioDevice> device_;  // written by the opener alone until it is joined
  // An SDL thread, so that SDL frees what it keeps for the thread (its error text) at its end.
  SDL_Thread* opener_ = nullptr;
};

}  // namespace engine
