/*
 * Ties the audio device to this object's lifetime; isOpen waits for an opening still under way.
 */
#include "engine/audio/AudioSubsystem.h"

#include "engine/audio/internal/AudioDevice.h"

namespace engine {

AudioSubsystem::AudioSubsystem(bool headless) { audio::Open(headless); }

AudioSubsystem::~AudioSubsystem() { audio::Close(); }

bool AudioSubsystem::isOpen() const { return audio::IsOpen(); }

}  // namespace engine
