#pragma once
// Plays clips on its object. Play starts (or restarts) the source's own sound with its clip, volume and
// loop flag; PlayOneShot adds a sound that overlaps whatever plays and cannot be looped. Pause, UnPause
// and Stop act on all of the source's sounds. Volume and mute take effect at once, also for playing
// sounds; every volume is multiplied by AudioListener::volume(). Disabling the source stops it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
  float volume() const { return m_volume; }
  void SetVolume(float volume);
  bool loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  bool mute() const { return m_mute; }
  void SetMute(bool mute);

  void Play();
  // Starts after `seconds` of real time (a pending start counts as playing).
  void PlayDelayed(float seconds);
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  // Some sound of this source is playing, or about to start; false while paused.
  bool isPlaying() const;
  bool isPaused() const { return m_paused; }

  void Update() override;
  void OnDisable() override;

 private:
  // A voice is the mixer device's id of one playing sound (audio::VoiceId; 0: none).
  using Voice = std::uint64_t;
  struct OneShot {
    Voice voice = 0;
    float scale = 1.0f;
  };
  float EffectiveVolume(float scale) const { return m_mute ? 0.0f : m_volume * scale; }
  void StartMain();
  void ApplyVolumes();

  std::shared_ptr<const AudioClip> m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_mute = false;
  bool m_paused = false;
  Voice m_voice = 0;
  std::vector<OneShot> m_oneShots;
  bool m_pending = false;
  double m_startAt = 0.0;  // unscaled time of a pending start
  double m_pausedDelay = 0.0;  // what was left of the delay when paused
};

}  // namespace engine
