#pragma once
#include "game/MonoSingleton.h"
#include "ui/AudioClipReference.h"

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  void PlayOneShot(const Common::Audio::AudioClipReference* /*clip*/) {}
  bool IsTaptic() const { return true; }
};
