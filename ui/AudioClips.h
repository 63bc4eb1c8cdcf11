#pragma once
#include "ui/AudioClipReference.h"

class AudioClips {
 public:
  static const Common::Audio::AudioClipReference* BUTTON_CLICK() { return nullptr; }
  static const Common::Audio::AudioClipReference* WIN() { return nullptr; }
};
