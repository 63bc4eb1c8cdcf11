#include <gtest/gtest.h>

#include <algorithm>

#include "app/Autoplay.h"
#include "app/AutoplayBot.h"
#include "app/NextLevelBot.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/RateUsPopup.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/BoardFitter.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/GameManager.h"
#include "game/InputController.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "tests/ui/HudFixture.h"

namespace {

class AutoplayTest : public hudtest::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    // Ads load only where the engine sees a network; the test does not depend on the machine's.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    engine::AdMediation::Shutdown();
    engine::RateUsPopup::Shutdown();
    engine::Network::SetReachabilityOverride(std::nullopt);
    HudFixture::TearDown();
  }
  // Frames until `done`, at most `seconds` of game time.
  bool SecondsUntil(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !done(); ++frame) app->Frame();
    return done();
  }
};

TEST_F(AutoplayTest, NextIsPressedAsAPlayerWouldSoTheCoinsReachTheCounterAndTheAdAndTheRatingPromptCome) {
  StartGame();
  hudtest::LogLines log;
  mosaic::StepTimes steps;
  const mosaic::AutoplayResult result = mosaic::RunAutoplay(*app, 5, 300.0, steps);
  ASSERT_TRUE(result.allPassed) << result.report.dump();
  EXPECT_EQ(GameManager::currentLevel, 6);
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "next was pressed after the last level too";
  EXPECT_EQ(hud().coinText->text(), std::to_string(CoinManager::Instance()->GetCoin()))
      << "the counter shows what the coins flew to";
  // The embedded backend's strategy begins at level 2: the new levels 2 and 3 ask for an interstitial.
  EXPECT_EQ(result.report["interstitials"], 2);
  EXPECT_EQ(result.report["rating_prompts"], 1) << "reaching level 5 asks for a rating";
  EXPECT_EQ(log.Count("Remind Button pressed"), 1);
}

TEST_F(AutoplayTest, APressTakenBackMidLevelIsMadeAgainAndTheLevelIsStillWon) {
  StartGame();
  app->scene().CreateObject("AutoplayBot")->AddComponent<mosaic::AutoplayBot>();
  ASSERT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::Playing; }, 1.0f));
  RunSeconds(3.0f);
  ASSERT_TRUE(engine::Input::GetMouseButton(0));
  // What a window does when it loses focus.
  engine::Input::CancelPointers();
  app->Frame();
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  EXPECT_TRUE(SecondsUntil([] { return engine::Input::GetMouseButton(0); }, 0.1f)) << "the finger is put back";
  EXPECT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::LevelPassed; }, 200.0f))
      << "the bot played on";
}

// Far up a big board a short way away from the camera takes fewer pixels than the drag's dead zone if the
// finger leads by a fixed distance on the board: the bot's finger then stays inside the dead zone and the
// collector stands short of the last cube (in one run of the whole table, until the level's cap). Here: the
// last cube above the picture's top row, its groove beside it a little lower, and the collector a little
// short of the point it pushes from.
TEST_F(AutoplayTest, AShortWayUpABigBoardIsNotLostInTheDragsDeadZone) {
  StartGame([] { DataManager::SetLevel(159); });
  app->scene().CreateObject("AutoplayBot")->AddComponent<mosaic::AutoplayBot>();
  ASSERT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::Playing; }, 1.0f));
  LevelGenerator& level = *LevelManager::Instance()->GetLevelGenerator();
  const std::vector<Cube*> cubes = level.GetCubeList();
  std::vector<CubeGroove*> grooves = level.GetGrooveList();
  ASSERT_GT(cubes.size(), 200u);
  // The groove left open: the rightmost of the top row, last in the list.
  std::sort(grooves.begin(), grooves.end(), [](CubeGroove* a, CubeGroove* b) {
    const engine::Vec3 p = a->GetCenterPosition(), q = b->GetCenterPosition();
    return p.z != q.z ? p.z < q.z : p.x < q.x;
  });
  for (size_t i = 0; i + 1 < cubes.size(); ++i) grooves[i]->FillCube(cubes[i]);
  // The last cube is held in its place while the fills settle and the opening drive through the tower is over.
  engine::Rigidbody& last = *cubes.back()->GetRigidbody();
  last.SetIsKinematic(true);
  RunSeconds(4.5f);
  ASSERT_EQ(game().totalCubeCount() - game().collectCubeCount(), 1);

  const engine::Vec3 groove = grooves.back()->GetCenterPosition();
  const BoardFitter& board = *game().boardFitter.Get();
  const engine::Vec3 cube(groove.x + 1.0f, 0.09f, groove.z + 0.4f);
  ASSERT_LT(cube.x, board.inside().maxX - 0.2f);
  ASSERT_LT(cube.z, board.inside().maxZ - 0.2f);
  PlayerController& collector = *game().player.Get();
  // Where the bot pushes from (behind the cube on its way to the groove), and the collector a quarter of a
  // unit short of it, straight down the board.
  const engine::Vec3 toGroove = glm::normalize(engine::Vec3(groove.x - cube.x, 0.0f, groove.z - cube.z));
  const engine::Vec3 pushFrom = cube - toGroove * (board.collectorRadius() + 0.2f);
  const engine::Vec3 start(pushFrom.x, collector.transform().position().y, pushFrom.z - 0.25f);
  engine::Camera& camera = *engine::Camera::main();
  const float pixels = glm::length(engine::Vec2(camera.WorldToScreenPoint(start + engine::Vec3(0, 0, 0.1f)) -
                                                camera.WorldToScreenPoint(start)));
  ASSERT_LT(pixels, InputController::DeadZone()) << "a tenth of a unit up the board is inside the dead zone here";
  last.SetIsKinematic(false);
  last.MovePosition(cube);
  last.SetVelocity(engine::Vec3(0.0f));
  auto* body = collector.gameObject().GetComponent<engine::Rigidbody>();
  body->MovePosition(start);
  body->SetVelocity(engine::Vec3(0.0f));
  collector.SetTargetPosition(start);
  engine::Input::CancelPointers();  // the bot takes hold of the collector again where it now is
  // About a second of pushing; a finger caught in the dead zone stands until the bot gives the push up (5 s)
  // and tries again.
  EXPECT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::LevelPassed; }, 4.0f))
      << "the collector stood short of the last cube";
}

// On the clock, as in a window: the interstitial after next has a close button and the rating prompt is a
// modal, and the bot answers both with taps.
TEST_F(AutoplayTest, InAWindowTheBotClosesTheInterstitialAndAnswersTheRatingPromptWithTaps) {
  headless = false;
  StartGame([] {
    engine::AdMediationSettings settings;
    settings.loadDelay = 0.05f;
    settings.adLength = 0.3f;
    engine::AdMediation::SetSettings(settings);
  });
  hudtest::LogLines log;
  mosaic::NextLevelBot next(*app);
  ASSERT_TRUE(SecondsUntil([] { return engine::AdMediation::IsInterstitialReady(); }, 5.0f));
  PassLevel();
  ASSERT_TRUE(next.PressNext());
  EXPECT_EQ(GameManager::currentLevel, 2);
  EXPECT_EQ(next.interstitials(), 1);
  EXPECT_FALSE(engine::AdMediation::IsShowingAd()) << "on the clock an ad ends only through its close button";
  EXPECT_EQ(Find("AdOverlay"), nullptr);

  DataManager::SetLevel(4);
  game().Restart();
  PassLevel();
  ASSERT_TRUE(next.PressNext());
  EXPECT_EQ(GameManager::currentLevel, 5);
  EXPECT_FALSE(engine::RateUsPopup::IsShowing());
  EXPECT_EQ(next.ratingPrompts(), 1);
  EXPECT_EQ(log.Count("Remind Button pressed"), 1);
  EXPECT_EQ(next.interstitials(), 1) << "no interstitial at level 5";
}

}  // namespace
