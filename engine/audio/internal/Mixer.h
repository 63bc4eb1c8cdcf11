#pragma once
// The SDL_mixer calls the audio device makes, looked up when the device first opens. The program does not
// link the library: it brings some fifteen of its own (decoders, a synthesizer and its sound servers),
// whose loading would come before the first frame; in a window the device opens on a thread of its own,
// and so the library loads there, beside the first frames.
#include <SDL_mixer.h>

namespace engine::audio {

struct Mixer {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
};

// Loads the library the first time, from any thread (a second caller waits for the first). Null, with the
// reason as SDL's error, when it or one of its calls is missing; the device then stays closed.
const Mixer* LoadMixer();
// The loaded library: for code that runs only once the device is open.
const Mixer& mixer();

}  // namespace engine::audio
