/*
 * Reads and writes the skin choices straight through Prefs without caching, so each query sees the
 * latest stored value.
 */
#include "ui/SkinDataManager.h"

#include "engine/prefs/Prefs.h"
#include "ui/SkinConstants.h"

std::string SkinDataManager::UseSkinName() {
  return engine::Prefs::GetString(SkinConstants::KEY_USE_SKIN, SkinConstants::DEFAULT_SKIN_NAME);
}

void SkinDataManager::SetUseSkinName(const std::string& name) { engine::Prefs::SetString(SkinConstants::KEY_USE_SKIN, name); }

std::string SkinDataManager::GetDefaultSkinName() { return SkinConstants::DEFAULT_SKIN_NAME; }

// The default skin is answered before the store is read, so it needs no saved entry; for others a
// missing key reads as 0, not owned.
bool SkinDataManager::IsUnlockSkin(const std::string& skinName) {
  if (skinName == SkinConstants::DEFAULT_SKIN_NAME) return true;
  return engine::Prefs::GetInt(std::string(SkinConstants::KEY_SKIN_UNLOCK) + skinName, 0) == 1;
}

void SkinDataManager::SetSkinUnlcok(const std::string& skinName) {
  engine::Prefs::SetInt(std::string(SkinConstants::KEY_SKIN_UNLOCK) + skinName, 1);
}
