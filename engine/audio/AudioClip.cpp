/*
 * Loads WAV files into shared clips and hands the mixer a playable chunk on demand. Load goes
 * through a cache by path, while LoadFile reads and checks one file and measures its length. A
 * clip keeps the file's original bytes, from which chunk() builds the mixer's form once the device
 * is open, and can build it again after ReleaseChunk.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <map>

#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/internal/Mixer.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Failed paths stay cached as null, so each is reported once.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
  audio::KeepState();  // the device's state outlives the cached clips at exit
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::uint8_t> bytes, float length, int frequency, int channels)
    : m_name(std::move(name)), m_bytes(std::move(bytes)), m_length(length), m_frequency(frequency), m_channels(channels) {}

AudioClip::~AudioClip() {
  audio::ForgetClip(this);
  ReleaseChunk();
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  auto& cache = Cache();
  // A cached null counts as a hit too, so a failed path is not tried again until ClearCache.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  if (auto file = Resources::FileFor(path, ".wav")) clip = LoadFile(*file);
  else log::Error("audio clip \"{}\" is outside the resources", path);
  cache.emplace(std::string(path), clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::Error("audio clip {} not found", file.string());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Decoded only to check the file and measure it. The 1 makes SDL close the source, on failure as
  // well.
  if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) {
    log::Error("audio clip {} is not a readable WAV: {}", file.string(), SDL_GetError());
    return nullptr;
  }
  SDL_FreeWAV(samples);
  // For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, so 176400 bytes at 44100 Hz last one
  // second.
  int bytesPerFrame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  float seconds = bytesPerFrame > 0 && spec.freq > 0
                      ? static_cast<float>(length) / static_cast<float>(bytesPerFrame) / static_cast<float>(spec.freq)
                      : 0.0f;
  return std::shared_ptr<const AudioClip>(
      new AudioClip(file.stem().string(), std::move(bytes), seconds, spec.freq, spec.channels));
}

// Drops only the cache's references: clips still held elsewhere live on.
void AudioClip::ClearCache() { Cache().clear(); }

Mix_Chunk* AudioClip::chunk() const {
  // A closed device is not recorded as a failure, so a later call can still succeed.
  if (!audio::IsOpen()) return nullptr;
  if (m_chunk || m_chunkFailed) return m_chunk;
  m_chunk = audio::mixer().LoadWAV_RW(SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size())), 1);
  if (!m_chunk) {
    m_chunkFailed = true;
    log::Error("audio clip \"{}\" cannot be prepared for the mixer: {}", m_name, SDL_GetError());
    return nullptr;
  }
  audio::RegisterClip(this);
  return m_chunk;
}

void AudioClip::ReleaseChunk() const {
  if (m_chunk) audio::mixer().FreeChunk(m_chunk);
  m_chunk = nullptr;
  // Resetting the failure as well lets the next chunk() try afresh.
  m_chunkFailed = false;
}

}  // namespace engine
