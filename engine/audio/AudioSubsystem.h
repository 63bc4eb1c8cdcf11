#pragma once
// Opens the audio device for the app's life. Headless it uses SDL's dummy driver (unless SDL_AUDIODRIVER
// names another); in a window the default device, falling back to the dummy one. When no device opens
// at all, one line is logged and sources run silent, reporting the same states.
#include "engine/app/App.h"

namespace engine {

class AudioSubsystem : public Subsystem {
 public:
  explicit AudioSubsystem(bool headless = true);
  ~AudioSubsystem() override;
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;

  bool isOpen() const;
};

}  // namespace engine
