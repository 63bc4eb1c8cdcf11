#include "engine/audio/internal/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/internal/Mixer.h"
#include "engine/log/Log.h"

namespace engine::audio {
namespace {

using Clock = std::chrono::steady_clock;

struct Voice {
  int channel = -1;  // -1: no device, kept by the clock
  const AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1.0f;
  bool paused = false;
  Clock::time_point start = Clock::now();
  Clock::time_point pausedAt = start;
  Clock::duration pausedTotal{};
};

struct Device {
  // A window opens the device on a thread of its own, which can take a tenth of a second (a sound server,
  // or a missing sound card probed for); the game goes on starting meanwhile. Everything that needs the
  // device settles it first: waits for that thread, and finishes the opening on the main thread.
  std::thread opening;
  bool openedThere = false;
  std::string openError;
  bool open = false;
  bool preferDummy = false;
  bool failureReported = false;
  float master = 1.0f;
  std::map<VoiceId, Voice> voices;
  std::vector<VoiceId> channelOwner;
  std::set<const AudioClip*> clips;
  VoiceId last = 0;
};

Device& device() {
  static Device d;
  return d;
}

int MixVolume(float volume) {
  return std::clamp(static_cast<int>(std::lround(volume * device().master * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool OwnsChannel(VoiceId id, const Voice& v) {
  const auto& owners = device().channelOwner;
  return v.channel >= 0 && static_cast<size_t>(v.channel) < owners.size() && owners[static_cast<size_t>(v.channel)] == id;
}

bool TryOpen() {
  const Mixer* mix = LoadMixer();
  if (!mix) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void HaltVoice(VoiceId id, const Voice& v) {
  if (device().open && OwnsChannel(id, v)) {
    mixer().HaltChannel(v.channel);
    device().channelOwner[static_cast<size_t>(v.channel)] = 0;
  }
}

}  // namespace

bool VoiceAlive(VoiceId id);

namespace {
// Finished voices nobody asked about again.
void Prune() {
  std::vector<VoiceId> ids;
  for (const auto& [id, v] : device().voices) ids.push_back(id);
  for (VoiceId id : ids) VoiceAlive(id);
}
}  // namespace

namespace {
// The opening's end, on the main thread: the fallback to the dummy driver, the mixer's channels.
bool FinishOpen(bool opened) {
  Device& d = device();
  if (!opened && !d.preferDummy) {
    log::Warn("audio device unavailable ({}); using the dummy driver", d.openError);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    opened = TryOpen();
    if (!opened) d.openError = SDL_GetError();
  }
  if (!opened) {
    if (!d.failureReported) log::Error("audio cannot be opened ({}); running silent", d.openError);
    d.failureReported = true;
    return false;
  }
  d.open = true;
  int channels = mixer().AllocateChannels(32);
  d.channelOwner.assign(static_cast<size_t>(channels), 0);
  // Voices started silently before the device opened are not carried over.
  d.voices.clear();
  log::Info("audio open: driver {}, {} channels", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", channels);
  return true;
}

// Waits for an opening under way on its thread and finishes it.
void Settle() {
  Device& d = device();
  if (!d.opening.joinable()) return;
  d.opening.join();
  FinishOpen(d.openedThere);
}
}  // namespace

void KeepState() { device(); }

bool IsOpen() {
  Settle();
  return device().open;
}

bool Open(bool preferDummy) {
  Device& d = device();
  Settle();
  if (d.open) return true;
  d.preferDummy = preferDummy;
  if (preferDummy) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // an SDL_AUDIODRIVER variable still wins
    const bool opened = TryOpen();
    if (!opened) d.openError = SDL_GetError();
    return FinishOpen(opened);
  }
  // Only the audio subsystem's own start runs there; the main thread touches no audio until it settles.
  d.opening = std::thread([&d] {
    d.openedThere = TryOpen();
    if (!d.openedThere) d.openError = SDL_GetError();
    SDL_TLSCleanup();  // not SDL's own thread: SDL would keep its per-thread state (the error text) for good
  });
  return true;
}

void Close() {
  Settle();
  Device& d = device();
  if (!d.open) return;
  mixer().HaltChannel(-1);
  for (const AudioClip* clip : d.clips) clip->ReleaseChunk();
  d.clips.clear();
  mixer().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = false;
  d.voices.clear();
  d.channelOwner.clear();
}

void RegisterClip(const AudioClip* clip) { device().clips.insert(clip); }

void ForgetClip(const AudioClip* clip) {
  Device& d = device();
  for (auto it = d.voices.begin(); it != d.voices.end();) {
    if (it->second.clip == clip) {
      HaltVoice(it->first, it->second);
      it = d.voices.erase(it);
    } else {
      ++it;
    }
  }
  d.clips.erase(clip);
}

VoiceId StartVoice(const AudioClip& clip, bool loop, float volume) {
  Settle();
  Device& d = device();
  Voice voice;
  voice.clip = &clip;
  voice.loop = loop;
  voice.volume = volume;
  if (d.voices.size() > 64) Prune();
  VoiceId id = ++d.last;
  if (d.open) {
    Mix_Chunk* chunk = clip.chunk();
    if (!chunk) return 0;
    int channel = mixer().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // Every channel busy: make room for as many again.
      int more = mixer().AllocateChannels(static_cast<int>(d.channelOwner.size()) * 2);
      d.channelOwner.resize(static_cast<size_t>(more), 0);
      channel = mixer().PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
      log::Warn("no mixer channel for \"{}\": {}", clip.name(), SDL_GetError());
      return 0;
    }
    mixer().Volume(channel, MixVolume(volume));
    d.channelOwner[static_cast<size_t>(channel)] = id;
    voice.channel = channel;
  }
  d.voices.emplace(id, voice);
  return id;
}

bool VoiceAlive(VoiceId id) {
  Device& d = device();
  auto it = d.voices.find(id);
  if (it == d.voices.end()) return false;
  const Voice& v = it->second;
  bool alive = false;
  if (v.channel >= 0) {
    alive = d.open && OwnsChannel(id, v) && mixer().Playing(v.channel);
  } else {
    Clock::time_point now = v.paused ? v.pausedAt : Clock::now();
    float elapsed = std::chrono::duration<float>(now - v.start - v.pausedTotal).count();
    alive = v.loop || elapsed < v.clip->length();
  }
  if (!alive) d.voices.erase(it);
  return alive;
}

bool VoicePaused(VoiceId id) {
  auto it = device().voices.find(id);
  return it != device().voices.end() && it->second.paused && VoiceAlive(id);
}

void StopVoice(VoiceId id) {
  auto it = device().voices.find(id);
  if (it == device().voices.end()) return;
  HaltVoice(id, it->second);
  device().voices.erase(it);
}

void PauseVoice(VoiceId id) {
  if (!VoiceAlive(id)) return;
  Voice& v = device().voices.at(id);
  if (v.paused) return;
  v.paused = true;
  v.pausedAt = Clock::now();
  if (v.channel >= 0) mixer().Pause(v.channel);
}

void ResumeVoice(VoiceId id) {
  if (!VoiceAlive(id)) return;
  Voice& v = device().voices.at(id);
  if (!v.paused) return;
  v.paused = false;
  v.pausedTotal += Clock::now() - v.pausedAt;
  if (v.channel >= 0) mixer().Resume(v.channel);
}

void SetVoiceVolume(VoiceId id, float volume) {
  auto it = device().voices.find(id);
  if (it == device().voices.end()) return;
  it->second.volume = volume;
  if (device().open && OwnsChannel(id, it->second)) mixer().Volume(it->second.channel, MixVolume(volume));
}

void SetMasterVolume(float volume) {
  Device& d = device();
  d.master = std::clamp(volume, 0.0f, 1.0f);
  for (auto& [id, v] : d.voices)
    if (d.open && OwnsChannel(id, v)) mixer().Volume(v.channel, MixVolume(v.volume));
}

float MasterVolume() { return device().master; }

}  // namespace engine::audio
