/*
 * Registers both tables in the constructor, so that they are known before LoadExcel loads the
 * store.
 */
#include "game/ConfigManager.h"

ConfigManager::ConfigManager() {
  _eeDataManager.AddSheet<LevelDesign>();
  _eeDataManager.AddSheet<Skin>();
}

void ConfigManager::LoadExcel() { _eeDataManager.Load(); }

std::vector<LevelDesign> ConfigManager::GetLevelDesignList() const { return _eeDataManager.GetList<LevelDesign>(); }
