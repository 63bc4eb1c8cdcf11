/*
 * Plays through the skin shop in a running game: paging, the paid random unlock, the refusal when
 * coins are short, and the rewarded video that pays coins. Open starts the game with a given
 * balance, restarts the ad service with short known delays and opens the panel, after which tests
 * click buttons and let frames run. Results are read from several places, among them the panel,
 * the coin manager, the skin manager, the HUD counter and the collector's material, because one
 * purchase has to reach them all. The random roll is made repeatable by a static seed, which
 * TearDown clears.
 */
#include <gtest/gtest.h>

#include <map>

#include "../HudFixture.h"
#include "engine/platform/AdMediation.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextRenderer.h"
#include "game/CoinManager.h"
#include "game/PlayerController.h"
#include "rewardsdk/services/Ad.h"
#include "ui/PanelManager.h"
#include "ui/SkinDataManager.h"
#include "ui/SkinManager.h"
#include "ui/SkinPanel.h"

namespace hudtest {
namespace {

// The game with the shop open; the ad service fills every load after half a second and plays for one.
class SkinPanelTest : public HudFixture {
 protected:
  void TearDown() override {
    engine::AdMediation::Shutdown();
    // The seed is static, so a pinned draw would otherwise carry over into later tests.
    SkinPanel::SetRollSeed(std::nullopt);
    HudFixture::TearDown();
  }
  // `before` runs in the same start callback as the balance, so a test can store ownership for the
  // game to start with.
  void Open(int coins, const std::function<void()>& before = nullptr) {
    StartGame([&] {
      engine::Prefs::SetInt("Coin_Amount", coins);
      if (before) before();
    });
    // Stops the service in whatever state the game's start left it, so that the settings below are
    // in place when Init starts it again.
    engine::AdMediation::Shutdown();
    engine::AdMediationSettings settings;
    settings.loadDelay = 0.5f;
    settings.adLength = 1.0f;
    engine::AdMediation::SetSettings(settings);
    Ad::Init("test-key");
    engine::AdMediation::Init("test-key");
    OpenShop();
  }
  void OpenShop() {
    shop = PanelManager::Instance()->CreatePanel<SkinPanel>("Skin/SkinPanel", 1);
    ASSERT_NE(shop, nullptr);
    shop->Show();
    app->Frame();
  }
  // `position` counts from 0 within the page of that type and is not checked against the number of
  // cells.
  SkinItem& Cell(SkinType type, int position) { return *shop->ItemsOf(type)[static_cast<size_t>(position)].Get(); }
  // Runs the frames of `seconds` and counts those in which a cell of the page shows the rolling highlight.
  int FramesShowingTheRoll(SkinType type, float seconds) {
    int frames = 0;
    // Frames are counted at 60 a second and rounded to the nearest: 3.0 s gives 180. A frame
    // counts once however many cells are highlighted, because the inner loop stops at the first.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
      app->Frame();
      for (const auto& cell : shop->ItemsOf(type))
        if (cell && cell->backgroundName() == "ItemNotUnlockRandomBg") {
          ++frames;
          break;
        }
    }
    return frames;
  }
  std::string CollectorLook() {
    auto* model = Find("Player/Model");
    auto* renderer = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
    // A missing model, renderer or material yields a readable marker, so a comparison fails with a
    // message instead of crashing on null.
    return renderer && renderer->material() ? renderer->material()->name : "<none>";
  }
  SkinPanel* shop = nullptr;
};

TEST_F(SkinPanelTest, PagingShowsEachPagesPriceItsDotAndTheRewardLabelStays) {
  Open(10);
  EXPECT_EQ(TextAt("UnlockRandomDiamondText"), "150");
  ASSERT_EQ(shop->pageIndicator.size(), SkinManager::skinTypes.size()) << "a dot a page";
  auto shownDot = [&] {
    int shown = -1;
    // Starts at -1 for no filled dot, takes the index of the first one found and becomes 99 at a
    // second, so both none and several differ from a valid page.
    for (size_t i = 0; i < shop->pageIndicator.size(); ++i)
      if (shop->pageIndicator[i]->color() == SkinPanel::kPageDotShown) shown = shown < 0 ? static_cast<int>(i) : 99;
    return shown;
  };
  EXPECT_EQ(shownDot(), 0);
  struct Step {
    int page;
    const char* price;
  };
  // Page 1 is visited twice with page 0 between, so the price must follow the page in both
  // directions.
  for (const Step& step : {Step{1, "300"}, Step{0, "150"}, Step{1, "300"}}) {
    shop->magneticScrollRect->GoToPage(step.page);
    RunSeconds(0.4f);
    EXPECT_EQ(shop->currentSelectPageIndex(), step.page);
    EXPECT_EQ(TextAt("UnlockRandomDiamondText"), step.price);
    EXPECT_EQ(shop->freeDiamondText->text(), "+100");
    EXPECT_EQ(shownDot(), step.page) << "the shown page's dot alone is filled";
  }
}

TEST_F(SkinPanelTest, TheOnlyLockedSkinWinsWithoutARollAndIsPaidOnce) {
  Open(1000);
  EXPECT_EQ(TextAt("DiamondText"), "1000") << "the shop shows the balance by its coin";
  const std::vector<SkinBean> rare = *SkinManager::Instance()->GetSkinListByType(SkinType::Rare);
  // Writing the bound as i + 1 < size leaves out the last skin and also avoids the unsigned wrap
  // that size - 1 would have on an empty list.
  for (size_t i = 0; i + 1 < rare.size(); ++i) SkinManager::Instance()->UnlockSkin(rare[i].name);
  const SkinBean last = rare.back();
  shop->magneticScrollRect->GoToPage(1);
  RunSeconds(0.4f);
  Click("BtnRandomUnlock");
  EXPECT_TRUE(shop->IsRandomUnlocking());
  // 0.2 s is 12 frames; none shows the highlight, yet the unlock is already over at the end of
  // them.
  EXPECT_EQ(FramesShowingTheRoll(SkinType::Rare, 0.2f), 0);
  EXPECT_FALSE(shop->IsRandomUnlocking());
  // The Rare price of 300 is taken once: 1000 - 300 = 700.
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 700);
  EXPECT_TRUE(SkinManager::IsUnlockSkin(last.name));
  EXPECT_TRUE(SkinManager::IsUseSkin(last.name));
  EXPECT_EQ(CollectorLook(), "Materials/Skin/" + last.name) << "the collector wears it at once while idle";
  EXPECT_EQ(Cell(SkinType::Rare, static_cast<int>(rare.size()) - 1).backgroundName(), "ItemSelectedBg");
  EXPECT_FALSE(Active("BtnRandomUnlock")) << "no locked skin is left on the page";
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "700");
  EXPECT_EQ(TextAt("DiamondText"), "700") << "the shop's balance follows the price paid";
}

TEST_F(SkinPanelTest, WithThreeLockedSkinsTheLastRolledOfTheDrawnCountWins) {
  // Zebra, Galaxy and Gold stay locked; the winner's index among them, for every roll count drawn.
  std::map<int, int> winnerIndexByRolls;
  // Runs until all 8 roll counts from 16 to 23 have come up or the seeds run out. Seeds that
  // repeat a count play the whole round again.
  for (std::uint32_t seed = 1; winnerIndexByRolls.size() < 8 && seed < 200; ++seed) {
    // The seed pins the draw: the first roll count after it is the one the shop rolls.
    SkinPanel::SetRollSeed(seed);
    const int rolls = SkinPanel::DrawRollCount();
    ASSERT_GE(rolls, 16);
    ASSERT_LE(rolls, 23);
    // The draw above used up the first number, so the seed is set again to make the shop draw that
    // same number.
    SkinPanel::SetRollSeed(seed);
    // The old app goes before its data directory is removed. Starting from an empty directory
    // keeps the previous round's purchase from changing which skins are locked.
    app.reset();
    std::filesystem::remove_all(dataDir);
    Open(1000, [] {
      for (const char* owned : {"Tiger", "Candy", "Checker", "Lava", "Ocean"}) engine::Prefs::SetInt(std::string("skin_unlock_") + owned, 1);
    });
    // Recorded before the click, in page order, since the winner is no longer locked afterwards
    // and could not be placed among the candidates.
    std::vector<int> collected;
    for (const auto& cell : shop->ItemsOf(SkinType::Rare))
      if (!SkinManager::IsUnlockSkin(cell->GetSkinName())) collected.push_back(cell->position());
    ASSERT_EQ(collected.size(), 3u);
    shop->magneticScrollRect->GoToPage(1, false);
    app->Frame();
    Click("BtnRandomUnlock");
    EXPECT_GT(FramesShowingTheRoll(SkinType::Rare, 3.0f), 10) << "the highlight rolls over the locked cells";
    ASSERT_FALSE(shop->IsRandomUnlocking());
    int winner = -1;
    for (size_t i = 0; i < collected.size(); ++i)
      if (SkinManager::IsUnlockSkin(Cell(SkinType::Rare, collected[i]).GetSkinName())) {
        EXPECT_EQ(winner, -1) << "one skin is won";
        winner = static_cast<int>(i);
      }
    // The roll steps through the three locked cells in order, starting at index 0, and the last
    // one rolled wins. 16 rolls give 15 % 3 = 0, 17 give 1, 18 give 2 and 23 give 22 % 3 = 1.
    EXPECT_EQ(winner, (rolls - 1) % 3) << rolls << " rolls";
    EXPECT_EQ(CoinManager::Instance()->GetCoin(), 700);
    winnerIndexByRolls[rolls] = winner;
  }
  EXPECT_GE(winnerIndexByRolls.size(), 4u) << "the seeds drew too few different roll counts";
}

TEST_F(SkinPanelTest, CloseCellsAndASecondUnlockAreIgnoredWhileRolling) {
  Open(1000);
  Click("BtnRandomUnlock");
  ASSERT_TRUE(shop->IsRandomUnlocking());
  EXPECT_TRUE(Active("RandomUnlockBottomMask"));
  const std::string inUse = SkinDataManager::UseSkinName();
  // The handlers are called directly, past the mask that covers the buttons, so each of them has
  // to refuse on its own while the roll runs.
  shop->OnBtnClose();
  shop->OnBtnRandomUnlockSkin();
  Cell(SkinType::Common, 0).OnBtnSelect();
  app->Frame();
  EXPECT_TRUE(PanelManager::Instance()->IsOpenPanel("Skin/SkinPanel"));
  EXPECT_EQ(SkinDataManager::UseSkinName(), inUse);
  RunSeconds(3.0f);
  EXPECT_FALSE(shop->IsRandomUnlocking());
  EXPECT_FALSE(Active("RandomUnlockBottomMask"));
  // One Common price: 1000 - 150 = 850; a second accepted unlock would have taken another 150. The
  // two owned skins below are Classic and the one won.
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 850) << "paid once";
  EXPECT_EQ(SkinManager::Instance()->GetSkinCount(SkinType::Common, UnlockStatus::Unlocked), 2);

  // After the roll the same controls respond again: a cell changes the skin in use and the close
  // button removes the panel. `shop` must not be used after that.
  Click("SkinItem_Classic");
  EXPECT_EQ(SkinDataManager::UseSkinName(), "Classic");
  Click("BtnSkinClose");
  app->Frame();
  EXPECT_FALSE(PanelManager::Instance()->IsOpenPanel("Skin/SkinPanel"));
  EXPECT_EQ(Find("SkinPanel"), nullptr);
}

TEST_F(SkinPanelTest, TooFewDiamondsRaiseTheMessageAndChangeNothing) {
  // One coin short of the Common price of 150, which tests the edge of the comparison.
  Open(149);
  Click("BtnRandomUnlock");
  EXPECT_FALSE(shop->IsRandomUnlocking());
  engine::GameObject* rise = Find("RiseText");
  ASSERT_NE(rise, nullptr);
  EXPECT_EQ(rise->transform().parent(), &shop->unlockRandomBtn->transform());
  EXPECT_EQ(TextAt("RiseText"), "Not Enough Diamond");
  // The message shrinks to its box, which keeps inside the panel.
  engine::Text* message = rise->GetComponent<engine::Text>();
  const engine::Rect2D box = engine::RectTransform::Of(*rise).screenRect();
  const engine::Rect2D panel = engine::RectTransform::Of(*shop->panel.Get()).screenRect();
  EXPECT_GE(box.min.x, panel.min.x);
  EXPECT_LE(box.max.x, panel.max.x);
  engine::TextSettings settings;
  // Measured at the size the message actually chose, with half a pixel allowed for rounding.
  settings.pixelSize = message->resolvedFontSize(1.0f);
  settings.style = message->fontStyle();
  EXPECT_LE(engine::TextRenderer::Measure(message->text(), settings).width, box.max.x - box.min.x + 0.5f);
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 149);
  EXPECT_EQ(SkinManager::Instance()->GetSkinCount(SkinType::Common, UnlockStatus::Unlocked), 1);
}

TEST_F(SkinPanelTest, ARewardedVideoPaysOneHundredAfterItCloses) {
  Open(10);
  EXPECT_TRUE(Active("FreeDiamondLoading")) << "no video has loaded yet";
  Click("BtnFreeDiamond");
  EXPECT_FALSE(engine::AdMediation::IsShowingAd()) << "the button waits for a video";
  // Just past the load delay of 0.5 s, so the loading sign has given way to the video sign.
  RunSeconds(0.6f);
  EXPECT_TRUE(Active("FreeDiamondVideo"));
  EXPECT_FALSE(Active("FreeDiamondLoading"));
  Click("BtnFreeDiamond");
  EXPECT_TRUE(engine::AdMediation::IsShowingAd());
  // At 0.9 s the 1 s video is still playing; the further 0.3 s carries it past its end, and the
  // balance goes from 10 to 110.
  RunSeconds(0.9f);
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 10) << "nothing before the video has played";
  RunSeconds(0.3f);
  EXPECT_FALSE(engine::AdMediation::IsShowingAd()) << "the video has closed";
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 110);
  // Another second covers the next video's load, which must not pay again.
  RunSeconds(1.0f);
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 110) << "paid once";
  EXPECT_EQ(CoinManager::Instance()->GetGivingCoin(), 110);
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "110");
  EXPECT_EQ(TextAt("DiamondText"), "110") << "the shop's balance follows the reward";
}

TEST_F(SkinPanelTest, OwnershipAndTheSkinInUseSurviveARestart) {
  Open(1000);
  Click("BtnRandomUnlock");
  RunSeconds(3.0f);
  const std::string won = SkinDataManager::UseSkinName();
  ASSERT_NE(won, "Classic");
  // Starts the game again without setting a balance, so the coins, ownership and skin checked
  // below come from what the first run stored: 1000 - 150 = 850. `shop` belongs to the first run
  // and is not touched after this.
  StartGame();
  EXPECT_TRUE(SkinManager::IsUnlockSkin(won));
  EXPECT_EQ(SkinManager::Instance()->GetSkinCount(SkinType::Common, UnlockStatus::Unlocked), 2);
  EXPECT_EQ(CollectorLook(), "Materials/Skin/" + won);
  EXPECT_EQ(CoinManager::Instance()->GetCoin(), 850);
}

}  // namespace
}  // namespace hudtest
