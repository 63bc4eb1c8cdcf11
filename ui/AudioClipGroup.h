#pragma once
// The game's list of sounds, an asset of the resources ("AudioClipGroup.json"):
//   {"audioClips": [{"name": "click", "id": 0, "clip": "Audio/click", "volume": 1.0}, ...]}
#include <optional>
#include <string_view>
#include <vector>

#include "ui/AudioClipReference.h"

namespace Common::Audio {

class AudioClipGroup {
 public:
  std::vector<AudioClipReference> audioClips;

  // Nothing (one logged line) when the asset is missing or not a list of sounds. A row whose sound
  // cannot be loaded stays in the list without sound data, so the indices of the others hold.
  static std::optional<AudioClipGroup> Load(std::string_view path);

  // The first sound for an index out of range; an empty reference when the group is empty.
  AudioClipReference GetClipAtIndex(int i) const;
  // An empty reference when no sound has that name.
  AudioClipReference GetClipFromName(std::string_view s) const;
};

}  // namespace Common::Audio
