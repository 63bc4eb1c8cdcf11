/*
 * Checks the skin catalogue: how sheet rows become skins, which skins count as owned, and how the
 * skin in use is changed and stored. Each test gets a fresh App and adds one SkinManager to its
 * scene, reading either the shipped sheet or CSV text passed in by the test. Ownership lives in
 * Prefs under \"skin_unlock_\" plus the name, so tests prepare it by writing those keys before the
 * catalogue is built. The shipped sheet is also checked against the asset files, because a skin's
 * look and icon are found by its name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../HudFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/GameEvents.h"
#include "ui/SkinDataManager.h"
#include "ui/SkinManager.h"

namespace {

using hudtest::LogLines;

// A bare app with an in-memory store; the catalogue reads the sheet it is handed.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppConfig config;
    config.assetDir = MOSAIC_ASSET_DIR;
    app = std::make_unique<engine::App>(config);
  }
  SkinManager& Catalogue(const std::string& csv) {
    auto* object = app->scene().CreateObject("SkinManager");
    auto* skins = object->AddComponent<SkinManager>(
        [csv](std::string_view) -> std::optional<std::string> { return csv; });
    return *skins;
  }
  SkinManager& Shipped() {
    // Without a reader argument the manager takes the sheet that ships with the assets.
    auto* skins = app->scene().CreateObject("SkinManager")->AddComponent<SkinManager>();
    return *skins;
  }
  std::unique_ptr<engine::App> app;
};

// Three Common skins (type 0) followed by three Rare ones (type 1); the counts in the tests below
// build on this split.
const char* kSheet =
    "_ID,_Name,_Type\n"
    "1,Classic,0\n2,Mint,0\n3,Sunset,0\n4,Zebra,1\n5,Tiger,1\n6,Galaxy,1\n";

TEST_F(CatalogueTest, ShippedSheetHasClassicFirstBothPagesAndALookAndIconForEverySkin) {
  SkinManager& skins = Shipped();
  const auto& all = skins.GetSkinList();
  ASSERT_GE(all.size(), 12u);
  EXPECT_EQ(all.front().name, "Classic");
  std::set<std::string> names;
  for (const SkinBean& skin : all) {
    // insert reports false for a name already in the set, which exposes duplicates.
    EXPECT_TRUE(names.insert(skin.name).second) << "duplicate " << skin.name;
    // FileFor may give no path at all, so both the path and the file behind it are checked. The
    // material is loaded as well, because an existing file could still lack a texture.
    const auto look = engine::Resources::FileFor("Materials/Skin/" + skin.name, ".json");
    const auto icon = engine::Resources::FileFor("Textures/Skin/Items/" + skin.name, ".png");
    EXPECT_TRUE(look && std::filesystem::exists(*look)) << skin.name;
    EXPECT_TRUE(icon && std::filesystem::exists(*icon)) << skin.name;
    auto material = engine::Resources::LoadMaterial("Materials/Skin/" + skin.name);
    ASSERT_NE(material, nullptr) << skin.name;
    EXPECT_NE(material->mainTexture, nullptr) << skin.name << " has no pattern";
  }
  // A type without rows has a null list, so the dereference relies on each type in skinTypes
  // having skins in the shipped sheet.
  for (SkinType type : SkinManager::skinTypes) EXPECT_GE(skins.GetSkinListByType(type)->size(), 2u);
  for (const char* sprite : {"SkinTitleCommon", "SkinTitleRare", "SkinTitleLegendary", "ItemSelectedBg", "ItemUnlockedBg",
                             "ItemNotUnlockRandomBg", "ItemNotUnlockBg", "ItemDefault"})
    EXPECT_NE(engine::Resources::LoadTexture(std::string("Textures/Skin/UI/") + sprite), nullptr) << sprite;
}

TEST_F(CatalogueTest, EveryNameStandsInExactlyOneOwnershipListInRowOrder) {
  // With these keys Common has Classic and Sunset owned and Mint locked, giving 2 and 1. Rare has
  // Galaxy owned and Zebra and Tiger locked, giving 1 and 2, because Tiger's value of 2 does not
  // count.
  engine::Prefs::SetInt("skin_unlock_Sunset", 1);
  engine::Prefs::SetInt("skin_unlock_Galaxy", 1);
  engine::Prefs::SetInt("skin_unlock_Tiger", 2);  // only 1 means owned
  SkinManager& skins = Catalogue(kSheet);
  struct Case {
    SkinType type;
    int owned;
    int locked;
  };
  for (const Case& c : {Case{SkinType::Common, 2, 1}, Case{SkinType::Rare, 1, 2}}) {
    EXPECT_EQ(skins.GetSkinCount(c.type, UnlockStatus::Unlocked), c.owned);
    EXPECT_EQ(skins.GetSkinCount(c.type, UnlockStatus::NotUnlock), c.locked);
  }
  EXPECT_TRUE(SkinManager::IsUnlockSkin("Classic"));
  EXPECT_FALSE(SkinManager::IsUnlockSkin("Tiger"));
  // With All the type argument has no effect: the 6 covers both types.
  EXPECT_EQ(skins.GetSkinCount(SkinType::Common, UnlockStatus::All), 6) << "All counts the whole catalogue";
  EXPECT_EQ(skins.GetSkinListByType(SkinType::Legendary), nullptr);
  EXPECT_EQ(skins.GetSkinData("Nope"), nullptr);
  const auto& rare = *skins.GetSkinListByType(SkinType::Rare);
  ASSERT_EQ(rare.size(), 3u);
  EXPECT_EQ(rare[0].name, "Zebra");
  EXPECT_EQ(rare[2].name, "Galaxy");
}

TEST_F(CatalogueTest, ABadRowIsRejectedByNameAndTheRestStays) {
  LogLines log;
  SkinManager& skins = Catalogue(
      "_ID,_Name,_Type\n1,Classic,0\n2,Mint,0\n3,Mint,1\n4,Crown,2\n5,Ghost,100\n6,Zebra,1\n");
  // Of six rows, the second Mint, Crown with type 2 and Ghost with type 100 are dropped, which
  // leaves Classic, Mint and Zebra.
  EXPECT_EQ(skins.GetSkinList().size(), 3u);
  EXPECT_EQ(skins.GetSkinData("Mint")->type, SkinType::Common) << "the first row of a name wins";
  EXPECT_EQ(skins.GetSkinData("Crown"), nullptr);
  EXPECT_EQ(skins.GetSkinData("Ghost"), nullptr);
  EXPECT_EQ(log.Count("Skin row 3 \"Mint\" rejected"), 1);
  EXPECT_EQ(log.Count("Skin row 4 \"Crown\" rejected"), 1);
  EXPECT_EQ(log.Count("Skin row 5 \"Ghost\" rejected"), 1);
  // Zebra alone; had the second Mint row been taken as Rare, this would be 2.
  EXPECT_EQ(skins.GetSkinCount(SkinType::Rare, UnlockStatus::NotUnlock), 1);
}

TEST_F(CatalogueTest, ASkinWithoutLookOrIconGetsTheDefaultsAndOneLogLine) {
  LogLines log;
  Catalogue("_ID,_Name,_Type\n1,Classic,0\n2,Plainless,1\n");
  auto look = engine::Resources::LoadMaterial("Materials/Skin/Plainless");
  auto classic = engine::Resources::LoadMaterial("Materials/Skin/Classic");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->mainTexture, classic->mainTexture) << "it wears the default skin's look";
  EXPECT_EQ(SkinManager::IconPath("Plainless"), "Textures/Skin/UI/ItemDefault");
  // Asked a second time on purpose, so that the count of one log line below shows that the
  // fallback is not reported at every call.
  EXPECT_EQ(SkinManager::IconPath("Plainless"), "Textures/Skin/UI/ItemDefault");
  EXPECT_EQ(log.Count("\"Plainless\": look"), 1);
  EXPECT_EQ(log.Count("\"Plainless\": icon"), 1);
  EXPECT_EQ(SkinManager::IconPath("Classic"), "Textures/Skin/Items/Classic");
}

TEST_F(CatalogueTest, FreshInstallUsesClassicWhichIsOwnedEvenWithoutARow) {
  // The sheet has no Classic row, yet Classic is both in use and owned, so neither fact depends on
  // the catalogue. Mint remains the one locked skin.
  SkinManager& skins = Catalogue("_ID,_Name,_Type\n1,Mint,0\n");
  EXPECT_EQ(SkinDataManager::UseSkinName(), "Classic");
  EXPECT_TRUE(SkinManager::IsUseSkin("Classic"));
  EXPECT_TRUE(SkinManager::IsUnlockSkin("Classic"));
  EXPECT_FALSE(SkinManager::IsUnlockSkin("classic")) << "the name is exact";
  EXPECT_EQ(skins.GetSkinCount(SkinType::Common, UnlockStatus::NotUnlock), 1);
}

TEST_F(CatalogueTest, ChangeSkinStoresAndAnnouncesOnlyANewName) {
  SkinManager& skins = Catalogue(kSheet);
  std::vector<std::string> heard;
  auto id = GameEvents::SkinChanged.Subscribe([&](const std::string& name) { heard.push_back(name); });
  // Classic is already in use on an empty store, so this call is silent. Of the two Mint calls
  // only the first changes anything. Mint is still locked here, which shows that ChangeSkin does
  // not ask for ownership.
  skins.ChangeSkin("Classic");
  skins.ChangeSkin("Mint");
  skins.ChangeSkin("Mint");
  GameEvents::SkinChanged.Unsubscribe(id);
  EXPECT_EQ(heard, std::vector<std::string>{"Mint"});
  EXPECT_EQ(engine::Prefs::GetString("use_skin"), "Mint");
}

TEST_F(CatalogueTest, UnlockMovesANameOnceAndIgnoresUnknownNames) {
  SkinManager& skins = Catalogue(kSheet);
  // The repeated call must not move the name twice: Rare goes from 0 owned and 3 locked to 1 and
  // 2. The unknown name must not leave a key in Prefs either.
  skins.UnlockSkin("Tiger");
  skins.UnlockSkin("Tiger");
  skins.UnlockSkin("Unknown");
  EXPECT_EQ(skins.GetSkinCount(SkinType::Rare, UnlockStatus::Unlocked), 1);
  EXPECT_EQ(skins.GetSkinCount(SkinType::Rare, UnlockStatus::NotUnlock), 2);
  EXPECT_TRUE(skins.IsHaveNotUnlockSkin(SkinType::Rare));
  EXPECT_EQ(engine::Prefs::GetInt("skin_unlock_Tiger"), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("skin_unlock_Unknown"));
  // Unlocking the remaining two empties the locked list, which turns IsHaveNotUnlockSkin false.
  for (const char* name : {"Zebra", "Galaxy"}) skins.UnlockSkin(name);
  EXPECT_FALSE(skins.IsHaveNotUnlockSkin(SkinType::Rare));
}

}  // namespace
