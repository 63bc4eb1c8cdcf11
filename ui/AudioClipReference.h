#pragma once
// One sound of the game: its clip, a lookup name and id, and the clip's own volume factor.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Common::Audio {

class AudioClipReference {
 public:
  std::shared_ptr<const engine::AudioClip> audioClip;
  int id = -1;
  bool isMain = false;
  std::string name;
  float volume = 1.0f;

  AudioClipReference() = default;
  // A named sound of the group.
  AudioClipReference(std::string s, int i) : id(i), isMain(true), name(std::move(s)) {}
};

}  // namespace Common::Audio
