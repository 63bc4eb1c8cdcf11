/*
 * Drives a running game through its HUD and checks what the player would see: the progress bar,
 * the level screens, the counters, the settings overlay, the shop button and the interstitials.
 * Each test boots the game with StartGame or StartWithInterstitials, acts through clicks, pointer
 * input or direct handler calls, lets frames run where needed, then reads texts and active flags
 * by their path in the scene. The ad tests share the `shown` counter, raised by a subscription to
 * the ad service's opened event. In the tests of the next button the waits matter, because the
 * checks sit at chosen moments of its sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HudFixture.h"
#include "engine/platform/AdMediation.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/TextRenderer.h"
#include "game/DataManager.h"
#include "game/Cube.h"
#include "game/GameEvents.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "ui/PanelManager.h"
#include "ui/SkinPanel.h"
#include "ui/TweenAnimation.h"

namespace hudtest {
namespace {

class HudTest : public HudFixture {
 protected:
  // The handler captures this, so it must leave the event before the fixture goes away. A test
  // that never called StartWithInterstitials passes the initial 0 here. The ad service is static
  // and would outlive the test, hence the shutdown.
  void TearDown() override {
    engine::AdMediation::events().interstitialOpened.Unsubscribe(m_opened);
    engine::AdMediation::Shutdown();
    HudFixture::TearDown();
  }
  // The game with an ad service that has an interstitial after a fifth of a second and plays it for half a
  // second; `shown` counts the interstitials that came on screen.
  void StartWithInterstitials() {
    StartGame([] {
      engine::AdMediationSettings settings;
      settings.loadDelay = 0.2f;
      settings.adLength = 0.5f;
      engine::AdMediation::SetSettings(settings);
    });
    // Subscribed after the start, so `shown` counts from a running game; the id is kept for
    // TearDown.
    m_opened = engine::AdMediation::events().interstitialOpened.Subscribe([this] { ++shown; });
  }
  // Frames until the ad service has an interstitial ready (after the last one closed and the next loaded).
  void WaitForInterstitial() {
    // The cap of 600 frames turns an ad that never loads into a failed assertion instead of an
    // endless loop. A failed ASSERT in a helper leaves the helper, not the test that called it.
    for (int frame = 0; frame < 600 && !engine::AdMediation::IsInterstitialReady(); ++frame) app->Frame();
    ASSERT_TRUE(engine::AdMediation::IsInterstitialReady());
  }
  int shown = 0;

 private:
  engine::Event<>::Id m_opened = 0;
};

float Fill(UIManager& hud) { return hud.progressImage->fillAmount(); }

TEST_F(HudTest, ProgressFillStaysBetweenTheLevelCircles) {
  StartGame();
  // The bar runs from 0.164 to 0.836, a span of 0.672, so 1 of 4 gives 0.164 + 0.672 / 4 = 0.332.
  // Counts outside the range are clamped to the ends. With a total of 0 there is no division: the
  // count alone decides, 0 being empty and 5 being full.
  struct Case {
    int current, total;
    float fill;
  } cases[] = {
      {0, 4, 0.164f}, {0, 0, 0.164f}, {-3, 4, 0.164f},         // nothing collected yet
      {4, 4, 0.836f}, {5, 0, 0.836f}, {9, 4, 0.836f},          // done, also without a total
      {1, 4, 0.164f + 0.168f}, {3, 7, 0.164f + 0.672f * 3 / 7}, {599, 600, 0.164f + 0.672f * 599 / 600},
  };
  for (const Case& c : cases) {
    hud().UpdatePlayingProgress(c.current, c.total);
    EXPECT_FLOAT_EQ(Fill(hud()), c.fill) << c.current << " of " << c.total;
  }
  hud().Reset();
  EXPECT_FLOAT_EQ(Fill(hud()), 0.164f) << "a reset empties the bar";
}

TEST_F(HudTest, EachTurnOfTheLevelShowsExactlyOneScreen) {
  StartGame();
  // Read afresh at every call, in the order main, playing, passed, so comparing the whole vector
  // also proves that the other two screens are hidden.
  auto screens = [&] {
    return std::vector<bool>{Active("Canvas/MainUI"), Active("Canvas/PlayingUI"), Active("Canvas/LevelPassedUI")};
  };
  EXPECT_EQ(screens(), (std::vector<bool>{true, false, false})) << "the first update shows the main screen";
  EXPECT_EQ(TextAt("Canvas/LevelBar/CubeCountText"), "Cube\uFF1A16");
  game().StartGame();
  EXPECT_EQ(screens(), (std::vector<bool>{false, true, false}));
  game().LevelPassed();
  EXPECT_EQ(screens(), (std::vector<bool>{false, false, true}));
  game().Restart();
  EXPECT_EQ(screens(), (std::vector<bool>{true, false, false}));
}

TEST_F(HudTest, APressOnAButtonDoesNotStartPlayButAPressOnTheBoardDoes) {
  StartGame();
  Click("Canvas/TopBar/BtnSettings");
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
  EXPECT_TRUE(Active("Canvas/TopBar/SettingsUI"));
  // The press alone starts play, with no release, and it does so while the settings overlay opened
  // above is still up.
  engine::Input::PointerDown(0, {360, 400});
  app->Frame();
  EXPECT_EQ(game().GetStatus(), GameStatus::Playing);
  EXPECT_TRUE(Active("Canvas/PlayingUI"));
}

TEST_F(HudTest, SkinButtonOpensTheShopOnThePanelLayerWithoutStartingPlay) {
  StartGame();
  Click("Canvas/MainUI/BtnSkin");
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
  ASSERT_TRUE(PanelManager::Instance()->IsOpenPanel("Skin/SkinPanel"));
  std::vector<engine::GameObject*> shop = PanelManager::Instance()->PanelsOnLayer(1);
  ASSERT_EQ(shop.size(), 1u);
  EXPECT_TRUE(shop[0]->activeInHierarchy());
  // The shop hangs under PanelCanvas, not under the HUD's Canvas where its button lives.
  EXPECT_EQ(shop[0]->transform().parent(), &Find("PanelCanvas")->transform());
  EXPECT_NE(shop[0]->GetComponent<SkinPanel>(), nullptr);
}

// Swipes on the open shop, on its empty band between the cells and the buttons and on its shade outside
// the panel, as a player paging or closing it would: none of them starts the level behind it.
TEST_F(HudTest, SwipesOnTheShopNeverReachTheLevelBehindIt) {
  StartGame();
  Click("Canvas/MainUI/BtnSkin");
  ASSERT_TRUE(PanelManager::Instance()->IsOpenPanel("Skin/SkinPanel"));
  // Positions are compared exactly and in list order, so even a slight push on a cube would show
  // up in the comparison at the end.
  std::vector<engine::Vec3> before;
  for (Cube* cube : LevelManager::Instance()->GetLevelGenerator()->GetCubeList()) before.push_back(cube->transform().position());
  const engine::Vec3 collector = game().player->transform().position();
  // Screen points of a 720x1280 screen, (0, 0) bottom left: the band under the cells, the shade below the panel.
  for (auto [from, to] : {std::pair{engine::Vec2(600, 480), engine::Vec2(120, 520)}, {engine::Vec2(360, 40), engine::Vec2(360, 600)}}) {
    // One frame sees the press before the drag begins, then each of ten frames moves the pointer a
    // tenth of the way. The first swipe goes from (600, 480) in steps of (-48, 4), so its first
    // move lands on (552, 484).
    engine::Input::PointerDown(0, from);
    app->Frame();
    for (int i = 1; i <= 10; ++i) {
      engine::Input::PointerMove(0, from + (to - from) * (static_cast<float>(i) / 10.0f));
      app->Frame();
    }
    engine::Input::PointerUp(0, to);
    // Half a second more gives a late reaction to the release time to appear before the status is
    // read.
    RunSeconds(0.5f);
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
  }
  EXPECT_TRUE(Active("Canvas/MainUI"));
  std::vector<engine::Vec3> after;
  for (Cube* cube : LevelManager::Instance()->GetLevelGenerator()->GetCubeList()) after.push_back(cube->transform().position());
  EXPECT_EQ(after, before) << "no cube moved";
  EXPECT_EQ(game().player->transform().position(), collector);
}

// Counters that grow stay on one line inside their boxes, their size shrinking as they grow.
TEST_F(HudTest, TextsThatGrowShrinkToFitTheirBoxes) {
  StartGame();
  struct Case {
    const char* path;
    std::string text;
  };
  const Case cases[] = {
      {"Canvas/TopBar/CoinBar/CoinText", "10"},
      {"Canvas/TopBar/CoinBar/CoinText", "1234567"},
      {"Canvas/LevelBar/Progress/FromLevel/FromLevelText", "1000"},
      {"Canvas/LevelBar/Progress/ToLevel/ToLevelText", "123456"},
      {"Canvas/LevelBar/CubeCountText", "Cube\uFF1A100000"},
      {"Canvas/LevelPassedUI/LevelPassedText", "LEVEL 123456\nCOMPLETED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (" " + c.text));
    engine::Text* text = Find(c.path)->GetComponent<engine::Text>();
    text->SetText(c.text);
    const engine::Vec2 box = engine::RectTransform::Of(text->gameObject()).size();
    // The text is measured again independently, at the size the component settled on for scale 1
    // and in its own style. Measuring at the nominal size would ignore the shrinking under test.
    const int size = text->resolvedFontSize(1.0f);
    engine::TextSettings settings;
    settings.pixelSize = size;
    settings.style = text->fontStyle();
    const engine::TextLayout layout = engine::TextRenderer::Measure(c.text, settings);
    // Half a pixel of tolerance absorbs rounding in the measured size.
    EXPECT_LE(layout.width, box.x + 0.5f) << "at size " << size;
    EXPECT_LE(layout.height, box.y + 0.5f) << "at size " << size;
    // A text may have as many lines as its newlines ask for, plus one: \"1000\" gives 1 and the
    // headline gives 2. An extra line would mean that the text wrapped instead of shrinking.
    EXPECT_EQ(layout.lines.size(), static_cast<size_t>(std::count(c.text.begin(), c.text.end(), '\n') + 1)) << "its own lines only";
  }
  // The coin text still holds 1234567 from the second case, since later cases write to other
  // texts.
  EXPECT_LT(Find("Canvas/TopBar/CoinBar/CoinText")->GetComponent<engine::Text>()->resolvedFontSize(1.0f), 40);
}

TEST_F(HudTest, SettingsButtonTogglesTheOverlayAndAResetClosesIt) {
  StartGame();
  EXPECT_FALSE(Active("Canvas/TopBar/SettingsUI"));
  hud().OnBtnSettings();
  EXPECT_TRUE(Active("Canvas/TopBar/SettingsUI"));
  hud().OnBtnSettings();
  EXPECT_FALSE(Active("Canvas/TopBar/SettingsUI"));
  // Opened once more so that Reset has an open overlay to close.
  hud().OnBtnSettings();
  hud().Reset();
  EXPECT_FALSE(Active("Canvas/TopBar/SettingsUI"));
}

TEST_F(HudTest, ThePassedLevelIsInTheHeadlineAndTheNextLevelsInTheLabels) {
  // The callback sets the stored level in time for the game to start on it, as the labels 7 and 8
  // confirm.
  StartGame([] { DataManager::SetLevel(7); });
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/FromLevel/FromLevelText"), "7");
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/ToLevel/ToLevelText"), "8");
  PassLevel();
  EXPECT_EQ(TextAt("Canvas/LevelPassedUI/LevelPassedText"), "LEVEL 7\nCOMPLETED");
  // The stored balance already holds the reward of 10 at this point, while the counter still shows
  // the amount before it. The counter catches up during the sequence started by the next button.
  const int coins = DataManager::CoinAmount();
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), std::to_string(coins - 10))
      << "the reward is shown when the coins arrive, not before";

  Click("Canvas/LevelPassedUI/BtnNext");
  // Long enough for the whole sequence: afterwards the level has advanced, the counter matches the
  // balance and the burst object is gone.
  RunSeconds(2.5f);
  EXPECT_TRUE(Active("Canvas/MainUI"));
  EXPECT_FALSE(Active("Canvas/LevelPassedUI"));
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/FromLevel/FromLevelText"), "8");
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/ToLevel/ToLevelText"), "9");
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), std::to_string(coins));
  EXPECT_EQ(Find("Canvas/LevelPassedUI/RewardCoin/FlyCoin"), nullptr) << "the fly-coin burst is gone";
  EXPECT_FALSE(hud().isNextLevelAnimationPlaying());
}

TEST_F(HudTest, TheFlyCoinsSpreadThenFlyToTheCounterAndItsTextIsEmphasised) {
  StartGame();
  PassLevel();
  hud().OnBtnNextLevel();
  // The waits add up from the press: the burst is looked up at 0.15 s, the first distance is taken
  // at 0.65 s, the second at 0.8 s and the emphasis is checked at 1.15 s. Changing one wait shifts
  // all the later checks.
  RunSeconds(0.15f);
  engine::GameObject* burst = Find("Canvas/LevelPassedUI/RewardCoin/FlyCoin");
  ASSERT_NE(burst, nullptr) << "created 0.1 s after the press";
  ASSERT_GT(burst->transform().childCount(), 0);
  // A Ref turns false once its object is destroyed, so the checks below can tell a finished burst
  // from a coin still in flight; a plain pointer would dangle.
  const engine::Ref<engine::GameObject> coin(&burst->transform().GetChild(0)->gameObject());
  const engine::Vec3 counter = hud().coinImage->transform().position();
  RunSeconds(0.5f);  // spread out, then on the way
  ASSERT_TRUE(coin);
  const float halfway = glm::length(coin->transform().position() - counter);
  RunSeconds(0.15f);
  ASSERT_TRUE(coin) << "the burst stays until the coins are nearly there";
  EXPECT_LT(glm::length(coin->transform().position() - counter), halfway) << "the coins close in on the counter";
  auto* emphasis = hud().coinText->gameObject().GetComponent<TweenAnimation>();
  ASSERT_NE(emphasis, nullptr);
  RunSeconds(0.35f);
  EXPECT_TRUE(emphasis->isPlaying()) << "the counter is emphasised as the coins arrive";
}

TEST_F(HudTest, PressingNextTwiceRunsTheSequenceOnce) {
  StartWithInterstitials();
  game().strageData.begin = 2;  // the pass of level 1 then asks for an interstitial, once per sequence
  WaitForInterstitial();
  PassLevel();
  Click("Canvas/LevelPassedUI/BtnNext");
  Click("Canvas/LevelPassedUI/BtnNext");
  // Calling the handler directly bypasses the button, so the repeat has to be refused by the
  // handler itself and not merely by a button that no longer takes clicks.
  hud().OnBtnNextLevel();
  RunSeconds(0.3f);
  EXPECT_EQ(hud().rewardCoin->transform().childCount(), 1) << "one burst of coins";
  RunSeconds(3.0f);
  // `shown` starts at 0 and nothing before the press opens an ad, so the total can be checked
  // without a baseline.
  EXPECT_EQ(shown, 1) << "one interstitial";
  EXPECT_EQ(GameManager::currentLevel, 2);
  EXPECT_FALSE(hud().isNextLevelAnimationPlaying());

  // Once the sequence is over the button works again.
  PassLevel();
  Click("Canvas/LevelPassedUI/BtnNext");
  RunSeconds(3.0f);
  EXPECT_EQ(GameManager::currentLevel, 3);
}

TEST_F(HudTest, PassLevelInterstitialOnlyWithinOneOfBegin) {
  // `reached` is the level after the pass. An ad is due when it differs from `begin` by at most
  // one: with begin 5, levels 4, 5 and 6 ask for one while 3 and 7 do not.
  struct Case {
    int begin, reached;
    bool requested;
  } cases[] = {
      {5, 3, false}, {5, 4, true}, {5, 5, true}, {5, 6, true}, {5, 7, false},
      {1, 2, true},  {1, 3, false},
  };
  StartWithInterstitials();
  for (const Case& c : cases) {
    // The level before the wanted one is stored and Restart makes the game take it up, so that the
    // pass ends on `reached`.
    DataManager::SetLevel(c.reached - 1);
    game().Restart();
    game().strageData.begin = c.begin;
    // With an ad known to be ready, a count of 0 means that none was asked for, not that none had
    // loaded.
    WaitForInterstitial();
    PassLevel();
    // Taken after the pass, so only an ad opened by the next button and its sequence is counted.
    const int before = shown;
    hud().OnBtnNextLevel();
    RunSeconds(2.5f);
    ASSERT_EQ(GameManager::currentLevel, c.reached);
    EXPECT_EQ(shown - before, c.requested ? 1 : 0) << "begin " << c.begin << ", new level " << c.reached;
  }
}

TEST_F(HudTest, RestartInterstitialFollowsTheSeededDraw) {
  StartWithInterstitials();
  for (std::uint32_t seed : {1u, 7u, 42u, 2024u}) {
    UIManager::SetDrawSeed(seed);
    // While a seed is set each call returns the same number, so this one is also what OnBtnRestart
    // draws. Reading it here does not use it up.
    const int drawn = UIManager::DrawRestartNumber();
    ASSERT_GE(drawn, 1);
    ASSERT_LE(drawn, 100);
    EXPECT_EQ(UIManager::DrawRestartNumber(), drawn) << "a seed pins the draw";
    struct Case {
      int rate;
      bool requested;
    } cases[] = {{drawn, false}, {drawn + 1, true}, {0, false}, {101, true}};
    for (const Case& c : cases) {
      game().strageData.rate = c.rate;
      WaitForInterstitial();
      // Play is started first so that the Idle status checked below proves a restart.
      game().StartGame();
      const int before = shown;
      hud().OnBtnRestart();
      app->Frame();  // the ad service reports on the main loop
      EXPECT_EQ(shown - before, c.requested ? 1 : 0) << "draw " << drawn << ", rate " << c.rate;
      EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the restart happens whatever the draw";
    }
  }
}

TEST_F(HudTest, RestartButtonRebuildsTheLevelAndEmptiesTheBar) {
  StartGame();
  engine::Input::PointerDown(0, {360, 400});
  app->Frame();
  engine::Input::PointerUp(0, {360, 400});
  app->Frame();
  // Fills the bar to 0.164 + 0.672 * 5 / 16 = 0.374, so the empty value checked at the end can
  // only come from the restart.
  hud().UpdatePlayingProgress(5, 16);
  Click("Canvas/PlayingUI/BtnRestart");
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
  EXPECT_TRUE(Active("Canvas/MainUI"));
  EXPECT_FLOAT_EQ(Fill(hud()), 0.164f);
}

TEST_F(HudTest, CoinEventsUpdateTheCounterWithoutEmphasis) {
  StartGame();
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "10") << "the coin manager announces the total when it starts";
  GameEvents::SendCoinValueChangedEvent(345);
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "345");
  EXPECT_FALSE(hud().coinText->gameObject().GetComponent<TweenAnimation>()->isPlaying());
  // The second argument asks for the emphasis; the event above takes the path without it.
  hud().UpdateCoin(346, true);
  EXPECT_TRUE(hud().coinText->gameObject().GetComponent<TweenAnimation>()->isPlaying());
}

}  // namespace
}  // namespace hudtest
