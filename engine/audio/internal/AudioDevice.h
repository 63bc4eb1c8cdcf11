#pragma once
// The mixer device and its voices (one sound playing on one mixer channel). Without a device, voices
// are kept by the clock alone, so a source reports the same states silently.
#include <cstdint>

namespace engine {

class AudioClip;

namespace audio {

using VoiceId = std::uint64_t;  // 0: none

// Headless (preferDummy) the dummy driver opens at once. In a window the device opens on a thread of its
// own and Open answers true at once; whatever needs the device (IsOpen, StartVoice, Close) waits for it.
bool Open(bool preferDummy);
void Close();
bool IsOpen();
// Makes sure the device's state exists, without waiting for an opening (for statics that must outlive it).
void KeepState();

VoiceId StartVoice(const AudioClip& clip, bool loop, float volume);
// Sounding, or paused before its end.
bool VoiceAlive(VoiceId voice);
bool VoicePaused(VoiceId voice);
void StopVoice(VoiceId voice);
void PauseVoice(VoiceId voice);
void ResumeVoice(VoiceId voice);
void SetVoiceVolume(VoiceId voice, float volume);

// Clips with a mixer copy; the device frees those copies when it closes or the clip goes.
void RegisterClip(const AudioClip* clip);
void ForgetClip(const AudioClip* clip);

// Multiplies every voice's volume (the listener).
void SetMasterVolume(float volume);
float MasterVolume();

}  // namespace audio
}  // namespace engine
