#pragma once
// Plays the game's sounds and keeps the two settings of the settings overlay: sound on or muted
// ("volume", 1 or 0) and haptic feedback on or off ("Taptic", 1 or 0). Every sound's volume is the
// master volume times the clip's own, so muting silences what plays and everything played later.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/platform/Haptics.h"
#include "game/MonoSingleton.h"
#include "ui/AudioClipGroup.h"

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  using AudioClipReference = Common::Audio::AudioClipReference;

  // Set at the first update of the first instance; later instances remove themselves when created.
  static inline bool m_isInitialized = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  AudioClipReference GetClipAtIndex(int i) const;
  void PlayOneShot(const AudioClipReference& clip);
  // `delay` counts samples of a 44.1 kHz output.
  void Play(const AudioClipReference& clip, std::uint64_t delay = 0, bool force = true, bool looping = false);
  void PlayLoopMusic(const AudioClipReference& clip, std::uint64_t delay = 0);
  void Stop();
  void Pause();
  void Unpause();

  // Toggles the sound between muted and audible and stores the choice.
  void SetVolume();
  bool IsMute() const { return m_isMute; }
  float GetVolume() const { return m_volume; }
  void Taptic(engine::HapticStrength impact = engine::HapticStrength::Medium);
  bool IsTaptic() const { return m_isTaptic; }
  // Toggles haptic feedback and stores the choice.
  void SetTaptic();

  engine::AudioSource* audioSource() const { return m_audioSource.Get(); }

 private:
  static float DelaySeconds(std::uint64_t delay);
  template <class Fn>
  void ForEachSource(Fn&& fn);

  bool m_ownsInitialization = false;
  float m_volume = 1.0f;
  bool m_isMute = false;
  bool m_isTaptic = true;
  std::optional<Common::Audio::AudioClipGroup> m_audioClips;
  engine::Ref<engine::AudioSource> m_audioSource;
  // One looping source per music clip.
  std::map<const engine::AudioClip*, engine::Ref<engine::AudioSource>> m_loopSourceDic;
};
