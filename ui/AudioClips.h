#pragma once
// The two sounds the game plays by name, taken from the AudioManager's group on first use.
#include "ui/AudioClipReference.h"

class AudioClips {
 public:
  static const Common::Audio::AudioClipReference& BUTTON_CLICK();
  static const Common::Audio::AudioClipReference& WIN();
};
