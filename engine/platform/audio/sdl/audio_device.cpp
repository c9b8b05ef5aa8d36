#include "engine/platform/audio/sdl/audio_device.h"

#include <SDL2/SDL.h>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include "engine/platform/audio/mixer.h"

namespace engine {
namespace {

// About 12 ms at 44.1 kHz: short enough that a drop is heard on the frame it is seen.
constexpr Uint16 kBufferFrames = 512;

void FillFromMixer(void* userdata, Uint8* stream, int length) {
  auto* mixer = static_cast<Mixer*>(userdata);
  mixer->RenderS16(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

[[maybe_unused]] void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its configuration errors ("cannot find card '0'"...) to standard error when SDL
// probes it on a machine without sound, where the game is meant to be silent without a word.
// SDL loads the library at run time; the same instance gets a handler that says nothing. The
// library stays loaded, so the handler stays valid while SDL uses it.
// ALSA is Linux's: elsewhere (a browser page, where dlopen stops the program) nothing to quiet.
void QuietAlsa() {
#ifdef __linux__
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    return;
  }
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaMessage);
  }
#endif
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = mixer.sampleRate();
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = FillFromMixer;
  wanted.userdata = &mixer;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
  // gets the mixer's own format.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(device));
}

AudioDevice::~AudioDevice() {
  // Closing waits for a callback in progress, so the mixer is not used after this.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
