/*
 * Gives the game its level and skin tables through one store, filled in Awake, so table readers
 * must come after that.
 */
#pragma once
// Loads the spreadsheet tables at start and holds the board materials.
#include <memory>
#include <vector>

#include "engine/resources/Material.h"
#include "engine/resources/TableStore.h"
#include "game/LevelDesign.h"
#include "game/MonoSingleton.h"
#include "game/Skin.h"

class ConfigManager : public MonoSingleton<ConfigManager> {
 public:
  ConfigManager();
  void Awake() override { LoadExcel(); }

  void LoadExcel();
  // Returns a list by value, so changing it leaves the store as it is.
  std::vector<LevelDesign> GetLevelDesignList() const;
  const std::vector<std::shared_ptr<engine::Material>>& GetPlaneMaterials() const { return m_planeMaterials; }

  // Scene content.
  std::vector<std::shared_ptr<engine::Material>> m_planeMaterials;

 private:
  engine::TableStore _eeDataManager;
};
