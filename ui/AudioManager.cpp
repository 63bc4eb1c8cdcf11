/*
 * Plays sounds through one shared source plus a separate looping source per music clip, scaled by
 * a master volume from the stored settings. Awake loads the settings, the clip group and the
 * shared source, and Play and PlayOneShot do nothing before it has run. Start then marks the
 * manager as initialized, which makes the Awake of a later instance destroy its own object. Stop,
 * Pause, Unpause and the mute toggle reach both kinds of source through ForEachSource.
 */
#include "ui/AudioManager.h"

#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"

namespace {
constexpr double kOutputRate = 44100.0;
}

void AudioManager::Awake() {
  if (m_isInitialized) {
    gameObject().scene().Destroy(&gameObject());
    return;
  }
  gameObject().scene().DontDestroyOnLoad(&gameObject());
  m_volume = engine::Prefs::GetFloat("volume", 1.0f);
  m_isMute = m_volume <= 0.0f;
  m_audioClips = Common::Audio::AudioClipGroup::Load("AudioClipGroup");
  m_audioSource = gameObject().AddComponent<engine::AudioSource>();
  m_isTaptic = engine::Prefs::GetInt("Taptic", 1) == 1;
}

void AudioManager::Start() {
  if (m_isInitialized) return;
  m_isInitialized = true;
  // Remembers which instance set the shared flag, so that destroying a surplus instance does not
  // clear it for the one still running.
  m_ownsInitialization = true;
}

void AudioManager::OnDestroy() {
  // The instance that lived for the run is gone (the app ends): a later app starts afresh.
  if (m_ownsInitialization) m_isInitialized = false;
}

AudioManager::AudioClipReference AudioManager::GetClipAtIndex(int i) const {
  return m_audioClips ? m_audioClips->GetClipAtIndex(i) : AudioClipReference();
}

// Divides as double and narrows last, so large sample counts lose less precision; 22050 samples
// give 0.5 seconds.
float AudioManager::DelaySeconds(std::uint64_t delay) { return static_cast<float>(static_cast<double>(delay) / kOutputRate); }

void AudioManager::PlayOneShot(const AudioClipReference& clip) {
  engine::AudioSource* source = m_audioSource.Get();
  if (!m_audioClips || !clip.audioClip || !source) return;
  source->PlayOneShot(clip.audioClip, m_volume * clip.volume);
}

void AudioManager::Play(const AudioClipReference& clip, std::uint64_t delay, bool force, bool looping) {
  engine::AudioSource* source = m_audioSource.Get();
  if (!clip.audioClip || !source) return;
  // Without force, a sound already playing on the shared source is left to finish and the new
  // request is dropped.
  if (source->isPlaying() && !force) return;
  source->SetClip(clip.audioClip);
  source->SetVolume(m_volume * clip.volume);
  source->SetLoop(looping);
  source->PlayDelayed(DelaySeconds(delay));
}

void AudioManager::PlayLoopMusic(const AudioClipReference& clip, std::uint64_t delay) {
  if (!clip.audioClip) return;
  // The lookup inserts an empty slot for a clip not seen before, and the test below fills it. A
  // repeated call for the same clip reuses its source and only updates the volume and start time.
  engine::Ref<engine::AudioSource>& slot = m_loopSourceDic[clip.audioClip.get()];
  if (!slot) {
    slot = gameObject().AddComponent<engine::AudioSource>();
    slot->SetClip(clip.audioClip);
    slot->SetLoop(true);
  }
  slot->SetVolume(m_volume * clip.volume);
  slot->PlayDelayed(DelaySeconds(delay));
}

template <class Fn>
void AudioManager::ForEachSource(Fn&& fn) {
  if (engine::AudioSource* source = m_audioSource.Get()) fn(*source);
  for (auto& [clip, loop] : m_loopSourceDic)
    if (engine::AudioSource* source = loop.Get()) fn(*source);
}

void AudioManager::Stop() {
  ForEachSource([](engine::AudioSource& s) { s.Stop(); });
}
void AudioManager::Pause() {
  ForEachSource([](engine::AudioSource& s) { s.Pause(); });
}
void AudioManager::Unpause() {
  ForEachSource([](engine::AudioSource& s) { s.UnPause(); });
}

void AudioManager::SetVolume() {
  // The toggle starts from the stored value, not from m_volume. A stored 0.4 becomes 0 and the
  // next call makes it 1, so a level in between is not restored.
  const float stored = engine::Prefs::GetFloat("volume", 1.0f);
  m_isMute = stored > 0.0f;
  m_volume = stored > 0.0f ? 0.0f : 1.0f;
  engine::Prefs::SetFloat("volume", m_volume);
  ForEachSource([this](engine::AudioSource& s) { s.SetVolume(m_volume); });
}

void AudioManager::Taptic(engine::HapticStrength impact) {
  if (m_isTaptic) engine::Haptics::Impact(impact);
}

void AudioManager::SetTaptic() {
  const int stored = engine::Prefs::GetInt("Taptic", 1);
  m_isTaptic = stored <= 0;
  engine::Prefs::SetInt("Taptic", stored <= 0 ? 1 : 0);
}
