/*
 * Turns a JSON asset into a list of sounds and finds entries in it by index or by name. Load keeps
 * one list entry per JSON row, even for a bad row, so an index means the same row in the asset and
 * in memory. Both lookups return copies and answer a miss with a value, not an error, so a caller
 * checks audioClip to learn whether there is sound data.
 */
#include "ui/AudioClipGroup.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace Common::Audio {

std::optional<AudioClipGroup> AudioClipGroup::Load(std::string_view path) {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
  if (!json) return std::nullopt;
  const auto clips = json->find("audioClips");
  if (!json->is_object() || clips == json->end() || !clips->is_array()) {
    engine::log::Error("audio clip group {}: \"audioClips\" is not a list", path);
    return std::nullopt;
  }
  AudioClipGroup group;
  for (const nlohmann::json& row : *clips) {
    const int index = static_cast<int>(group.audioClips.size());
    // Added before the row is checked: if row 0 is broken, the sound of row 1 is still found at
    // index 1.
    AudioClipReference& reference = group.audioClips.emplace_back();
    if (!row.is_object()) {
      engine::log::Error("audio clip group {}: entry {} is not an object", path, index);
      continue;
    }
    std::string clip;
    try {
      reference.name = row.value("name", "");
      reference.id = row.value("id", -1);
      reference.volume = row.value("volume", 1.0f);
      clip = row.value("clip", "");
    } catch (const nlohmann::json::exception&) {
      engine::log::Error("audio clip group {}: entry {} has a member of the wrong type", path, index);
      // Drops what was read before the throw, so a row with a good name but a text id ends up
      // nameless with id -1.
      reference = AudioClipReference();
      continue;
    }
    reference.isMain = !reference.name.empty();
    if (clip.empty()) engine::log::Error("audio clip group {}: entry {} names no clip", path, index);
    else reference.audioClip = engine::AudioClip::Load(clip);
  }
  return group;
}

AudioClipReference AudioClipGroup::GetClipAtIndex(int i) const {
  if (audioClips.empty()) return AudioClipReference();
  if (i < 0 || i >= static_cast<int>(audioClips.size())) return audioClips.front();
  return audioClips[static_cast<size_t>(i)];
}

AudioClipReference AudioClipGroup::GetClipFromName(std::string_view s) const {
  // With duplicate names the first row in the asset wins.
  for (const AudioClipReference& clip : audioClips)
    if (clip.name == s) return clip;
  return AudioClipReference();
}

}  // namespace Common::Audio
