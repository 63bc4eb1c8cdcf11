#pragma once
// The skin catalogue, read once from the `Skin` sheet, with the owned and not-owned names of each type.
// Ownership and the skin in use are stored by SkinDataManager.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/TableStore.h"
#include "game/MonoSingleton.h"
#include "game/Skin.h"
#include "ui/SkinBean.h"
#include "ui/SkinType.h"
#include "ui/UnlockStatus.h"

class SkinManager : public MonoSingleton<SkinManager> {
 public:
  // Page order of the shop; the third price belongs to no page.
  static constexpr std::array<SkinType, 2> skinTypes{SkinType::Common, SkinType::Rare};
  static constexpr std::array<int, 3> skinUnlockPrice{150, 300, 500};

  // Tests hand in their own sheet; the game reads "Data/Skin.csv".
  explicit SkinManager(engine::TableStore::Loader loader = nullptr);
  void Awake() override;

  void LoadExcel();
  void InitSkinData();

  static bool IsUnlockSkin(const std::string& skinName);
  static bool IsUnlockSkin(const SkinBean& skin) { return IsUnlockSkin(skin.name); }
  static bool IsUseSkin(const std::string& skinName);

  const std::vector<SkinBean>& GetSkinList() const { return m_skinList; }
  // Null for a type that has no page.
  const std::vector<SkinBean>* GetSkinListByType(SkinType upgradeType) const;
  const SkinBean* GetSkinData(const std::string& skinName) const;
  // Does not check ownership; callers do.
  void ChangeSkin(const std::string& skinName);
  void UnlockSkin(const std::string& skinName);
  int GetSkinCount(SkinType skinType, UnlockStatus unlockStatus) const;
  bool IsHaveNotUnlockSkin(SkinType skinType) const;

  // The icon of a skin, or the default icon (logged once per skin) when its picture is missing.
  static std::string IconPath(const std::string& skinName);

 private:
  static bool IsShopType(int type);
  // Gives a skin without its own look the default skin's look, so the collector never goes blank.
  static void EnsureLook(const std::string& skinName);

  engine::TableStore _eeDataManager;
  std::vector<Skin> m_skins;
  std::vector<SkinBean> m_skinList;
  std::map<std::string, SkinBean> m_skinDicts;
  std::map<SkinType, std::vector<SkinBean>> skinListDicts;
  std::map<SkinType, std::vector<std::string>> notUnlockSkinDict;
  std::map<SkinType, std::vector<std::string>> unlockSkinDict;
};
