/*
 * Keeps copies of the group's entries 0 and 1, made on the first call and never refreshed, so the
 * AudioManager must have loaded its group by then.
 */
#include "ui/AudioClips.h"

#include "ui/AudioManager.h"

const Common::Audio::AudioClipReference& AudioClips::BUTTON_CLICK() {
  static const Common::Audio::AudioClipReference clip = AudioManager::Instance()->GetClipAtIndex(0);
  return clip;
}

const Common::Audio::AudioClipReference& AudioClips::WIN() {
  static const Common::Audio::AudioClipReference clip = AudioManager::Instance()->GetClipAtIndex(1);
  return clip;
}
