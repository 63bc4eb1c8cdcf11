/*
 * Loads SDL_mixer at run time and looks up the calls the device makes. LoadMixer tells whether
 * that worked, while mixer hands out the same table unchecked, so its pointers may be null unless
 * LoadMixer has succeeded.
 */
#include "engine/audio/internal/Mixer.h"

#include <SDL.h>

#include <string>

namespace engine::audio {
namespace {

// The library's run-time name (its soname on Linux; what an Android build packs into the APK).
#if defined(__ANDROID__)
constexpr const char* kLibrary = "libSDL2_mixer.so";
#else
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

struct Loaded {
  Mixer calls;
  bool ok = false;
  std::string error;
};

template <class F>
bool Find(void* library, const char* name, F& call) {
  call = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return call != nullptr;
}

Loaded Load() {
  Loaded loaded;
  void* library = SDL_LoadObject(kLibrary);  // kept for the program's life
  if (!library) {
    loaded.error = SDL_GetError();
    return loaded;
  }
  Mixer& m = loaded.calls;
  // The chain stops at the first missing call, leaving the later pointers null and SDL's error
  // describing that lookup.
  loaded.ok = Find(library, "Mix_OpenAudio", m.OpenAudio) && Find(library, "Mix_CloseAudio", m.CloseAudio) &&
              Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
              Find(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) && Find(library, "Mix_FreeChunk", m.FreeChunk) &&
              Find(library, "Mix_PlayChannel", m.PlayChannel) && Find(library, "Mix_HaltChannel", m.HaltChannel) &&
              Find(library, "Mix_Volume", m.Volume) && Find(library, "Mix_Playing", m.Playing) &&
              Find(library, "Mix_Pause", m.Pause) && Find(library, "Mix_Resume", m.Resume);
  if (!loaded.ok) loaded.error = SDL_GetError();
  return loaded;
}

const Loaded& Library() {
  // Initialised once, even when threads arrive together. A failed load is kept too, so it isn't
  // tried again.
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const Mixer* LoadMixer() {
  const Loaded& loaded = Library();
  if (loaded.ok) return &loaded.calls;
  // SDL keeps its error per thread and later calls may replace it, so the saved text is set again
  // for each caller.
  SDL_SetError("%s", loaded.error.c_str());
  return nullptr;
}

const Mixer& mixer() { return Library().calls; }

}  // namespace engine::audio
