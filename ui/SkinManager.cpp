/*
 * Turns the sheet's rows into a catalogue kept in several shapes: one ordered list, a lookup by
 * name, and per type the entries and the owned and locked names. Loading has to come before
 * InitSkinData, which rebuilds all of these from the rows. Later unlocks go through UnlockSkin,
 * which updates the store and the name lists together; the skin in use lives only in the store.
 */
#include "ui/SkinManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "game/GameEvents.h"
#include "ui/SkinConstants.h"
#include "ui/SkinDataManager.h"

namespace {

constexpr const char* kIconFolder = "Textures/Skin/Items/";
constexpr const char* kDefaultIcon = "Textures/Skin/UI/ItemDefault";
constexpr const char* kLookFolder = "Materials/Skin/";

// False also when no file can be named for the path.
bool ResourceExists(const std::string& path, const char* extension) {
  auto file = engine::Resources::FileFor(path, extension);
  return file && std::filesystem::exists(*file);
}

template <class T>
void AppendUnique(std::vector<T>& list, const T& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

SkinManager::SkinManager(engine::TableStore::Loader loader) : _eeDataManager(std::move(loader)) {
  // The sheet is registered here so that Load, called from Awake, knows about it.
  _eeDataManager.AddSheet<Skin>();
}

void SkinManager::Awake() {
  LoadExcel();
  InitSkinData();
}

void SkinManager::LoadExcel() {
  _eeDataManager.Load();
  m_skins = _eeDataManager.GetList<Skin>();
}

// A type counts only if it has a page in `skinTypes`; other numbers are turned away before the
// cast to SkinType.
bool SkinManager::IsShopType(int type) {
  return std::any_of(skinTypes.begin(), skinTypes.end(), [type](SkinType t) { return static_cast<int>(t) == type; });
}

// Can be run again: everything is emptied first, and ownership is read anew from the store.
void SkinManager::InitSkinData() {
  m_skinList.clear();
  m_skinDicts.clear();
  // Creates an entry for each page type even when no row has it, so GetSkinListByType then returns
  // an empty list and not null.
  for (SkinType type : skinTypes) {
    skinListDicts[type] = {};
    unlockSkinDict[type] = {};
    notUnlockSkinDict[type] = {};
  }
  for (const Skin& row : m_skins) {
    if (!IsShopType(row.Type())) {
      engine::log::Error("Skin row {} \"{}\" rejected: type {} is neither Common (0) nor Rare (1)", row.ID(), row.Name(),
                         row.Type());
      continue;
    }
    // Names key both the catalogue and the saved ownership, so two rows with one name would share
    // an unlock; the first row wins.
    if (m_skinDicts.contains(row.Name())) {
      engine::log::Error("Skin row {} \"{}\" rejected: the name is already in the catalogue", row.ID(), row.Name());
      continue;
    }
    const SkinBean skin{row.ID(), row.Name(), static_cast<SkinType>(row.Type())};
    if (SkinDataManager::IsUnlockSkin(skin.name)) AppendUnique(unlockSkinDict[skin.type], skin.name);
    else AppendUnique(notUnlockSkinDict[skin.type], skin.name);
    skinListDicts[skin.type].push_back(skin);
    m_skinList.push_back(skin);
    m_skinDicts.emplace(skin.name, skin);
    // Done while the catalogue is built, so a missing look is replaced before anyone can choose
    // the skin.
    EnsureLook(skin.name);
  }
}

bool SkinManager::IsUnlockSkin(const std::string& skinName) { return SkinDataManager::IsUnlockSkin(skinName); }

bool SkinManager::IsUseSkin(const std::string& skinName) { return SkinDataManager::UseSkinName() == skinName; }

// The pointer leads into the catalogue itself; InitSkinData changes what it shows.
const std::vector<SkinBean>* SkinManager::GetSkinListByType(SkinType upgradeType) const {
  auto it = skinListDicts.find(upgradeType);
  return it == skinListDicts.end() ? nullptr : &it->second;
}

// Null for an unknown name. The pointer is valid until InitSkinData clears the catalogue.
const SkinBean* SkinManager::GetSkinData(const std::string& skinName) const {
  auto it = m_skinDicts.find(skinName);
  return it == m_skinDicts.end() ? nullptr : &it->second;
}

// The choice is stored before the event goes out, so listeners that ask for the skin in use get
// the new one. Choosing the current skin again sends no event.
void SkinManager::ChangeSkin(const std::string& skinName) {
  if (IsUseSkin(skinName)) return;
  SkinDataManager::SetUseSkinName(skinName);
  GameEvents::SendSkinChangedEvent(skinName);
}

// An unknown name is ignored and nothing is stored. Repeating an unlock is harmless: the name is
// added once and the erase finds nothing.
void SkinManager::UnlockSkin(const std::string& skinName) {
  const SkinBean* skin = GetSkinData(skinName);
  if (!skin) return;
  SkinDataManager::SetSkinUnlcok(skinName);
  AppendUnique(unlockSkinDict[skin->type], skinName);
  std::erase(notUnlockSkinDict[skin->type], skinName);
}

int SkinManager::GetSkinCount(SkinType skinType, UnlockStatus unlockStatus) const {
  auto sizeOf = [skinType](const std::map<SkinType, std::vector<std::string>>& lists) {
    auto it = lists.find(skinType);
    return it == lists.end() ? 0 : static_cast<int>(it->second.size());
  };
  switch (unlockStatus) {
    // The whole catalogue, whatever `skinType` says; the other two cases count within the type.
    case UnlockStatus::All: return static_cast<int>(m_skinList.size());
    case UnlockStatus::Unlocked: return sizeOf(unlockSkinDict);
    case UnlockStatus::NotUnlock: return sizeOf(notUnlockSkinDict);
  }
  return 0;
}

bool SkinManager::IsHaveNotUnlockSkin(SkinType skinType) const { return GetSkinCount(skinType, UnlockStatus::NotUnlock) > 0; }

std::string SkinManager::IconPath(const std::string& skinName) {
  // Shared by all calls for the life of the program, which is what limits the log to one line per
  // skin.
  static std::set<std::string> reported;
  const std::string path = kIconFolder + skinName;
  if (ResourceExists(path, ".png")) return path;
  if (reported.insert(skinName).second)
    engine::log::Error("skin \"{}\": icon \"{}\" not found, showing the default icon", skinName, path);
  return kDefaultIcon;
}

void SkinManager::EnsureLook(const std::string& skinName) {
  const std::string path = kLookFolder + skinName;
  if (ResourceExists(path, ".json")) return;
  engine::log::Error("skin \"{}\": look \"{}\" not found, the collector wears the default look", skinName, path);
  // A copy is taken because the name is changed below, which would otherwise rename the default
  // skin's own material. If that one is missing too, a plain new material stands in.
  std::shared_ptr<engine::Material> fallback;
  if (auto classic = engine::Resources::LoadMaterial(std::string(kLookFolder) + SkinConstants::DEFAULT_SKIN_NAME))
    fallback = classic->Copy();
  else fallback = std::make_shared<engine::Material>();
  fallback->name = path;
  // Registered under the path the skin's own look would have, so users of that path need no
  // special case.
  engine::Resources::RegisterMaterial(path, fallback);
}
