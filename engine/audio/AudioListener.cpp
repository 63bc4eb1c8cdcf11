/*
 * Hands the listener's volume to the audio device, which clamps it and rescales sounding voices.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/internal/AudioDevice.h"

namespace engine {

void AudioListener::SetVolume(float volume) { audio::SetMasterVolume(volume); }
float AudioListener::volume() { return audio::MasterVolume(); }

}  // namespace engine
