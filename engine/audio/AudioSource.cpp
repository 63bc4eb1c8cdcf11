/*
 * Turns play, pause and volume requests into calls on device voices, held by id: one main voice
 * and a list of one-shots. A delayed start has no voice yet; Update starts it once unscaled time
 * reaches m_startAt. Ids may outlast their voices, because the device ignores ids it no longer
 * knows.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
  m_mute = mute;
  ApplyVolumes();
}

void AudioSource::ApplyVolumes() {
  audio::SetVoiceVolume(m_voice, EffectiveVolume(1.0f));
  for (const OneShot& shot : m_oneShots) audio::SetVoiceVolume(shot.voice, EffectiveVolume(shot.scale));
}

void AudioSource::StartMain() {
  // Without a clip the old sound still stops, and the id becomes 0.
  audio::StopVoice(m_voice);
  m_voice = m_clip ? audio::StartVoice(*m_clip, m_loop, EffectiveVolume(1.0f)) : 0;
}

void AudioSource::Play() {
  m_pending = false;
  m_paused = false;
  // Paused one-shots must go on here: with m_paused cleared, a later UnPause returns early and
  // would leave them paused.
  for (const OneShot& shot : m_oneShots) audio::ResumeVoice(shot.voice);
  StartMain();
}

void AudioSource::PlayDelayed(float seconds) {
  if (seconds <= 0.0f) {
    Play();
    return;
  }
  audio::StopVoice(m_voice);
  m_voice = 0;
  m_paused = false;
  m_pending = true;
  m_startAt = Time::unscaledTime() + static_cast<double>(seconds);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  // Finished shots are dropped here, so the list doesn't grow with every shot.
  std::erase_if(m_oneShots, [](const OneShot& s) { return !audio::VoiceAlive(s.voice); });
  float scale = std::max(0.0f, volumeScale);
  if (audio::VoiceId voice = audio::StartVoice(*clip, false, EffectiveVolume(scale))) {
    m_oneShots.push_back({voice, scale});
    // A shot added during a pause is held until the source's other sounds resume.
    if (m_paused) audio::PauseVoice(voice);
  }
}

void AudioSource::Pause() {
  if (m_paused) return;
  m_paused = true;
  // Keeps what is left of the delay: a start due at 12, paused at 10, leaves 2, so an UnPause at
  // 50 moves it to 52.
  if (m_pending) m_pausedDelay = m_startAt - Time::unscaledTime();
  audio::PauseVoice(m_voice);
  for (const OneShot& shot : m_oneShots) audio::PauseVoice(shot.voice);
}

void AudioSource::UnPause() {
  if (!m_paused) return;
  m_paused = false;
  if (m_pending) m_startAt = Time::unscaledTime() + m_pausedDelay;
  audio::ResumeVoice(m_voice);
  for (const OneShot& shot : m_oneShots) audio::ResumeVoice(shot.voice);
}

void AudioSource::Stop() {
  m_pending = false;
  m_paused = false;
  audio::StopVoice(m_voice);
  m_voice = 0;
  for (const OneShot& shot : m_oneShots) audio::StopVoice(shot.voice);
  m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
  if (m_paused) return false;
  if (m_pending || audio::VoiceAlive(m_voice)) return true;
  return std::any_of(m_oneShots.begin(), m_oneShots.end(), [](const OneShot& s) { return audio::VoiceAlive(s.voice); });
}

void AudioSource::Update() {
  if (m_pending && !m_paused && Time::unscaledTime() >= m_startAt) {
    m_pending = false;
    StartMain();
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
