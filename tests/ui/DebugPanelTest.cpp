/*
 * Exercises the tester's tools in the real scene: the debug panel's buttons and fields, the rating
 * question and the console commands. The fixture switches debugging on before StartGame, which
 * builds the scene with that option. Most cases type into a field or seed a value, call the
 * handler or click the button, then compare the stored value with what the HUD shows and what was
 * logged. The tables run in order on one game, so many expected values build on the row before.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/RateUsPopup.h"
#include "engine/prefs/Prefs.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "game/CubeGroove.h"
#include "game/LevelManager.h"
#include "monetisation/ZentilDataManager.h"
#include "ui/DebugManager.h"
#include "ui/SkinManager.h"

namespace hudtest {
namespace {

using engine::Prefs;

class DebugPanelTest : public HudFixture {
 protected:
  // The base SetUp comes first. The debug option takes effect at the next StartGame, so a test can
  // still change it. The rating popup's state is static and is shut down here so that nothing from
  // an earlier test remains.
  void SetUp() override {
    HudFixture::SetUp();
    sceneOptions.debug = true;
    engine::RateUsPopup::Shutdown();
  }
  // The app goes first, then the popup it may have been using.
  void TearDown() override {
    HudFixture::TearDown();
    engine::RateUsPopup::Shutdown();
  }
  // Needs a started game: Instance() is dereferenced without a check.
  DebugManager& debug() { return *DebugManager::Instance(); }
  // Names are relative to the panel's box, such as "CoinRow/AddCoinInput". A wrong name is a null
  // dereference, not a failed expectation.
  engine::InputField& Field(const char* name) {
    return *Find(std::string("DebugCanvas/DebugPanel/Box/") + name)->GetComponent<engine::InputField>();
  }
  // The tester types into a field as shown (the panel fills some fields itself when it opens).
  void Enter(const char* field, const std::string& text) { Field(field).SetText(text); }
  static constexpr const char* kLevel = "LevelRow/LevelInput";
  static constexpr const char* kCoins = "CoinRow/AddCoinInput";
  static constexpr const char* kLayers = "LayerRow/LayerCountInput";
  // Collects from before the first StartGame on, so tests that count lines clear it right before
  // the action they check.
  LogLines log;
};

TEST_F(DebugPanelTest, TheHudsDebugButtonIsThereOnlyWhenDebugging) {
  sceneOptions.debug = false;
  StartGame();
  EXPECT_FALSE(debug().IsDebug());
  EXPECT_EQ(Find("Canvas/TopBar/BtnGM"), nullptr);
  EXPECT_EQ(Find("DebugCanvas"), nullptr);
  EXPECT_FALSE(engine::DebugConsole::IsStarted()) << "no console for players";

  // Read when the scene is built, so it needs the new StartGame below to have an effect.
  sceneOptions.debug = true;
  StartGame();
  EXPECT_TRUE(debug().IsDebug());
  EXPECT_TRUE(Active("Canvas/TopBar/BtnGM"));
  EXPECT_FALSE(Active("DebugCanvas/DebugPanel")) << "hidden at start";
  EXPECT_TRUE(engine::DebugConsole::IsStarted());
}

TEST_F(DebugPanelTest, TheButtonOpensThePanelWithTheStoredLevelAndLayersAndPressesOnItStartNoPlay) {
  StartGame([] { DataManager::SetLevel(12); });
  // Set directly on the manager, which takes 3, although the panel's own button stops at 2. The
  // field must show what the manager holds.
  LevelManager::Instance()->SetLayerCount(3);
  Click("Canvas/TopBar/BtnGM");
  EXPECT_TRUE(Active("DebugCanvas/DebugPanel"));
  EXPECT_EQ(Field(kLevel).text(), "12");
  EXPECT_EQ(Field(kLayers).text(), "3");
  Click("DebugCanvas/DebugPanel/Box/Title");  // on the box, off every button
  engine::Input::PointerDown(0, {360, 60});   // on the backdrop, over the board
  app->Frame();
  engine::Input::PointerUp(0, {360, 60});
  app->Frame();
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
  Click("DebugCanvas/DebugPanel/Box/BtnClose");
  EXPECT_FALSE(Active("DebugCanvas/DebugPanel"));
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
}

// The stored level carries over from row to row. "+3" leaves 3, which is why the empty and the
// refused inputs after it still expect 3. Numbers below 1 are stored as 1, and spaces around a
// number are accepted.
TEST_F(DebugPanelTest, ChangeLevelStoresWholeNumbersFromOneOnAndRestartsThere) {
  StartGame([] { DataManager::SetLevel(4); });
  struct Case {
    const char* typed;
    int stored;
    bool refused;
  } cases[] = {
      {"57", 57, false}, {"0", 1, false},  {"1", 1, false},    {"-8", 1, false}, {" 12 ", 12, false},
      {"+3", 3, false},  {"", 3, false},   {"abc", 3, true},   {"4.5", 3, true}, {"99999999999", 3, true},
  };
  for (const Case& c : cases) {
    log.Clear();
    // Puts the game into Playing, so that Idle afterwards proves a restart and Playing proves
    // there was none.
    game().StartGame();
    Enter(kLevel, c.typed);
    debug().OnBtnChangeLevel();
    EXPECT_EQ(DataManager::Level(), c.stored) << '"' << c.typed << '"';
    // Empty input is a case of its own: it does not restart, but it is not logged as refused
    // either.
    const bool restarted = *c.typed && !c.refused;
    EXPECT_EQ(game().GetStatus(), restarted ? GameStatus::Idle : GameStatus::Playing) << '"' << c.typed << '"';
    if (restarted) {
      EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/FromLevel/FromLevelText"), std::to_string(c.stored));
    }
    EXPECT_EQ(log.Count("is not a whole number"), c.refused ? 1 : 0) << '"' << c.typed << '"';
  }
}

TEST_F(DebugPanelTest, PreviousNeverGoesBelowOneAndNextGoesUp) {
  StartGame();
  const std::pair<int, int> previous[] = {{1, 1}, {2, 1}, {3, 2}, {10, 9}};
  for (const auto& [from, to] : previous) {
    DataManager::SetLevel(from);
    debug().OnBtnPrevLevel();
    EXPECT_EQ(DataManager::Level(), to) << "from " << from;
    EXPECT_EQ(GameManager::currentLevel, to);
  }
  // The loop ended on 9, so this gives 10, and the bar's right end shows the level after it, 11.
  debug().OnBtnNextLevel();
  EXPECT_EQ(DataManager::Level(), 10);
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/ToLevel/ToLevelText"), "11");
}

// Amounts add up from the default of 10: 10 + 500 = 510, then 510 - 30 = 480. Adding 2147483647 to
// 480 would not fit in an int, so the total stays as it was.
TEST_F(DebugPanelTest, AddCoinLogsTheTextAndAddsOnlyWholeNumbers) {
  StartGame();
  struct Case {
    const char* typed;
    int coins;
  } cases[] = {{"500", 510}, {"abc", 510}, {"", 510}, {"-30", 480}, {"2147483647", 480}, {"0", 480}};
  for (const Case& c : cases) {
    log.Clear();
    Enter(kCoins, c.typed);
    debug().OnBtnAddCoin();
    // The text is logged before it is judged, so refused input leaves a line too. For empty input
    // the prefix alone must match once.
    EXPECT_EQ(log.Count(std::string("OnAddCoin : ") + c.typed), 1) << '"' << c.typed << '"';
    EXPECT_EQ(DataManager::CoinAmount(), c.coins) << '"' << c.typed << '"';
    EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), std::to_string(c.coins)) << "the counter hears of it";
  }
  EXPECT_EQ(DataManager::BuyCoin(), 0) << "debug coins are given, not bought";
}

TEST_F(DebugPanelTest, UnlockSkinUnlocksTheWholeCatalogue) {
  StartGame();
  Click("Canvas/TopBar/BtnGM");
  Click("DebugCanvas/DebugPanel/Box/BtnUnlockSkin");
  const auto& skins = SkinManager::Instance()->GetSkinList();
  ASSERT_EQ(skins.size(), 16u);
  // Checks the stored flags, and the two lines after the loop ask the manager, so store and
  // running game must agree.
  for (const SkinBean& skin : skins) EXPECT_EQ(Prefs::GetInt("skin_unlock_" + skin.name), 1) << skin.name;
  EXPECT_FALSE(SkinManager::Instance()->IsHaveNotUnlockSkin(SkinType::Common));
  EXPECT_FALSE(SkinManager::Instance()->IsHaveNotUnlockSkin(SkinType::Rare));
}

// Values above 2 become 2, and just then the field is rewritten and a line logged. "0" counts as 1
// but stays in the field as typed. "x" changes nothing, so the 1 from the row before remains.
TEST_F(DebugPanelTest, ChangeLayerSetsTheGrooveLayersFromOneToTwo) {
  StartGame();
  const std::string capped = "groove layers cannot be finished";
  struct Case {
    const char* typed;
    int layers;
    const char* shown;  // the field after SET
    bool told;          // the cap's log line
  } cases[] = {{"2", 2, "2", false}, {"3", 2, "2", true}, {"0", 1, "0", false}, {"x", 1, "x", false},
               {"2147483647", 2, "2", true}, {"1", 1, "1", false}};
  for (const Case& c : cases) {
    log.Clear();
    Enter(kLayers, c.typed);
    debug().OnBtnChangeLayer();
    EXPECT_EQ(LevelManager::Instance()->GetLayerCount(), c.layers) << c.typed;
    EXPECT_EQ(Field(kLayers).text(), c.shown) << c.typed;
    EXPECT_EQ(log.Count(capped), c.told ? 1 : 0) << c.typed;
  }
  // Three layers would stack the grooves three high; the rebuilt level has two.
  Enter(kLayers, "3");
  // The table ended on one layer, so this really changes the count, from 1 to the capped 2.
  debug().OnBtnChangeLayer();
  app->Frame();
  float highest = 0.0f;
  for (CubeGroove* groove : LevelManager::Instance()->GetLevelGenerator()->GetUnFillRooveList())
    highest = std::max(highest, groove->transform().position().y);
  // The limit lies between the second layer at 0.18 and a third at 0.36, so a third layer would
  // fail here.
  EXPECT_LT(highest, 0.3f) << "grooves sit at 0 and 0.18 on two layers, 0.36 on a third";
}

TEST_F(DebugPanelTest, ClearDataDeletesEveryStoredValueAndTheNextRunStartsOnTheDefaults) {
  StartGame([] {
    DataManager::SetLevel(9);
    DataManager::SetCoinAmount(300);
    Prefs::SetString("use_skin", "Gold");
    Prefs::SetInt("skin_unlock_Gold", 1);
    Prefs::SetFloat("volume", 0.0f);
    Prefs::SetInt("Taptic", 0);
  });
  game().StartGame();  // counts a game
  EXPECT_EQ(ZentilInternal::ZentilDataManager::GameCounut(), 1);
  Click("Canvas/TopBar/BtnGM");
  Click("DebugCanvas/DebugPanel/Box/BtnClearData");
  // One key for each value seeded above, plus the game count that starting a game wrote.
  for (const char* key : {"Level", "Coin_Amount", "use_skin", "skin_unlock_Gold", "volume", "Taptic", "game_count"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_EQ(DataManager::Level(), 1);
  EXPECT_EQ(DataManager::CoinAmount(), 10);
  EXPECT_EQ(ZentilInternal::ZentilDataManager::GameCounut(), 0);
  // Clearing empties the store but does not tell the running managers, so the HUD shows the old
  // amount until the restart below.
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "300") << "the running coin manager keeps its copy";
  StartGame();
  EXPECT_EQ(TextAt("Canvas/LevelBar/Progress/FromLevel/FromLevelText"), "1");
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "10");
  EXPECT_FALSE(AudioManager::Instance()->IsMute());
  EXPECT_TRUE(AudioManager::Instance()->IsTaptic());
}

// The question belongs to the level being entered, not the one passed: passing 4 leads to level 5
// and passing 24 to level 25. The rows on both sides check that the neighbouring levels do not
// ask.
TEST_F(DebugPanelTest, NextAsksForARatingAtLevelsFiveAndTwentyFiveOnly) {
  StartGame();
  // With this setting the question is answered by the remind button, as the second log count
  // shows, so the answer at level 5 does not silence the one at 25.
  engine::RateUsPopup::SetSettings({engine::RateUsState::RemindLater});
  struct Case {
    int passed;
    bool asked;
  } cases[] = {{3, false}, {4, true}, {5, false}, {24, true}, {25, false}};
  for (const Case& c : cases) {
    log.Clear();
    // Jumps straight to the level, so the levels between the rows need not be played.
    debug().ChangeLevel(c.passed);
    PassLevel();
    // The button's handler itself: a reward box may come up over the result screen.
    hud().OnBtnNextLevel();
    // 2.5 seconds are 150 frames, enough for the next-level animation to end, which the next line
    // checks.
    RunSeconds(2.5f);
    EXPECT_FALSE(hud().isNextLevelAnimationPlaying());
    EXPECT_EQ(GameManager::currentLevel, c.passed + 1);
    EXPECT_EQ(log.Count("rate-us: \"Enjoying Mosaic?\" shown"), c.asked ? 1 : 0) << "level " << c.passed + 1;
    EXPECT_EQ(log.Count("Remind Button pressed"), c.asked ? 1 : 0) << "level " << c.passed + 1;
  }
}

// The steps share one game: 500 coins on the default 10 give 510, and the bad commands must leave
// that amount alone.
TEST_F(DebugPanelTest, TheConsolesCommandsDoWhatThePanelDoes) {
  StartGame();
  using engine::DebugConsole;
  EXPECT_EQ(DebugConsole::Execute("level 3").text, "level 3 stored and restarted");
  EXPECT_EQ(GameManager::currentLevel, 3);
  EXPECT_EQ(DebugConsole::Execute("coins 500").text, "coins: 510");
  EXPECT_EQ(TextAt("Canvas/TopBar/CoinBar/CoinText"), "510");
  // In order: no amount, a word for a number, one argument too many, and an amount that would
  // overflow on top of 510.
  for (const char* bad : {"coins", "coins five", "level 1 2", "coins 2147483647"}) {
    const DebugConsole::Reply reply = DebugConsole::Execute(bad);
    EXPECT_FALSE(reply.ok) << bad;
    EXPECT_FALSE(reply.text.empty()) << bad;
  }
  EXPECT_EQ(DataManager::CoinAmount(), 510);
  EXPECT_EQ(DebugConsole::Execute("unlock-skins").text, "16 skins unlocked");
  EXPECT_EQ(Prefs::GetInt("skin_unlock_Gold"), 1);
  EXPECT_TRUE(DebugConsole::Execute("pass-level").ok);
  EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed);
  // The level already stands at LevelPassed, so a second pass is refused.
  EXPECT_FALSE(DebugConsole::Execute("pass-level").ok) << "once a level";
  EXPECT_TRUE(DebugConsole::Execute("clear-data").ok);
  // The level command above had stored this key, so its absence shows that the command really
  // deleted it.
  EXPECT_FALSE(Prefs::HasKey("Level"));
}

}  // namespace
}  // namespace hudtest
