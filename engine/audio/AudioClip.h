#pragma once
// A sound loaded from a WAV file. Clips are shared and immutable; many sources can play one at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  // "Audio/click" -> <resources>/Audio/click.wav. Cached by path; nothing, logged once per path, when the
  // file is missing or not a readable WAV.
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  static std::shared_ptr<const AudioClip> LoadFile(const std::filesystem::path& file);
  static void ClearCache();

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return m_name; }
  float length() const { return m_length; }  // seconds
  int frequency() const { return m_frequency; }
  int channels() const { return m_channels; }

  // The mixer's copy of the sound; null while no audio device is open.
  Mix_Chunk* chunk() const;
  void ReleaseChunk() const;

 private:
  AudioClip(std::string name, std::vector<std::uint8_t> bytes, float length, int frequency, int channels);

  std::string m_name;
  std::vector<std::uint8_t> m_bytes;  // the WAV file
  float m_length = 0.0f;
  int m_frequency = 0;
  int m_channels = 0;
  mutable Mix_Chunk* m_chunk = nullptr;
  mutable bool m_chunkFailed = false;
};

}  // namespace engine
