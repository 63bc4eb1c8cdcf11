/*
 * Checks the coin counters, the coin event, the scene singleton and the helpers that report
 * property changes. The fixture subscribes to the coin event before the first frame and records
 * each announced total, so tests can compare stored amounts with what listeners were told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/CoinManager.h"
#include "game/Constants.h"
#include "game/DataManager.h"
#include "game/GameEvents.h"
#include "game/SetPropertyUtilityExt.h"
#include "SessionFixture.h"

namespace {

class ProgressTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    StartApp();
    coins = CoinManager::Instance();
    // Subscribed before the first frame, because that frame already announces the starting total.
    subscription = GameEvents::CoinValueChanged.Subscribe([this](int total) { events.push_back(total); });
    app->Frame();  // first update loads the working copies
  }
  // The event is not owned by the app, and the handler captures this fixture. Left subscribed, it
  // would be called in a later test with a dead object.
  void TearDown() override {
    GameEvents::CoinValueChanged.Unsubscribe(subscription);
    SessionFixture::TearDown();
  }
  CoinManager* coins = nullptr;
  std::vector<int> events;
  engine::Event<int>::Id subscription = 0;
};

// The 10 coins are a default and not a stored value, which is why the key is still absent.
// Affording is inclusive: 10 coins pay for a price of 10.
TEST_F(ProgressTest, FreshInstallStartsAtLevelOneWithTenCoins) {
  EXPECT_EQ(DataManager::Level(), 1);
  EXPECT_EQ(coins->GetCoin(), Constants::INIT_COIN);
  EXPECT_EQ(coins->GetGivingCoin(), 10);
  EXPECT_EQ(coins->GetBuyCoin(), 0);
  EXPECT_TRUE(coins->CanAfford(10));
  EXPECT_FALSE(coins->CanAfford(11));
  EXPECT_EQ(events, (std::vector<int>{10})) << "the first update announces the total";
  EXPECT_FALSE(engine::Prefs::HasKey(Constants::COIN_AMOUNT)) << "nothing is written at start";
}

// The steps build on each other. The total runs 10, 20, 120, 125, 95. Earned coins also raise the
// giving counter and bought ones the buy counter, while spending lowers the total alone. A change
// made without notice raises no event.
TEST_F(ProgressTest, AddingAndSpendingKeepTheCountersApart) {
  struct Step {
    const char* what;
    int amount;
    bool isBuy;
    bool notice;
    bool spend;
    int coins, giving, buy;
    std::vector<int> events;
  };
  const Step steps[] = {
      {"level passed", 10, false, false, false, 20, 20, 0, {}},
      {"rewarded video", 100, false, true, false, 120, 120, 0, {120}},
      {"bought", 5, true, true, false, 125, 120, 5, {125}},
      {"unlock", 30, false, true, true, 95, 120, 5, {95}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared for each step, so that the comparison sees that step's events alone.
    events.clear();
    if (s.spend) coins->SpendCoin(s.amount);
    else coins->AddCoin(s.amount, s.isBuy, s.notice);
    EXPECT_EQ(DataManager::CoinAmount(), s.coins);
    EXPECT_EQ(DataManager::GivingCoin(), s.giving);
    EXPECT_EQ(DataManager::BuyCoin(), s.buy);
    EXPECT_EQ(events, s.events);
  }
}

// The second instance is not compared with the first pointer, since a new object may get the freed
// address. Counting the instances in the scene is reliable.
TEST_F(ProgressTest, SingletonIsCreatedOnceAndFoundAgainAfterDestruction) {
  struct Probe : MonoSingleton<Probe> {};
  Probe* first = Probe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Probe::Instance(), first);
  EXPECT_EQ(app->scene().FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_NE(first->gameObject().name().find("Probe"), std::string::npos);
  app->scene().Destroy(&first->gameObject());
  app->Frame();
  Probe* second = Probe::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(app->scene().FindObjectsOfType<Probe>().size(), 1u);
}

// The setters return true when they changed the value. For shared pointers identity decides: null
// over null and the same pointer again are no change, but going back to null is.
TEST(SetPropertyUtilityExtTest, ReportsOnlyRealChanges) {
  engine::Color color{0.1f, 0.2f, 0.3f, 1.0f};
  EXPECT_FALSE(SetPropertyUtilityExt::SetColor(color, {0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_TRUE(SetPropertyUtilityExt::SetColor(color, {0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(color.a, 0.5f);
  std::shared_ptr<int> current;
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<int>()));
  auto value = std::make_shared<int>(1);
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, value));
  EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, value));
  EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<int>()));
}

}  // namespace
