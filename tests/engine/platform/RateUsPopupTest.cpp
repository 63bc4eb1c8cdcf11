/*
 * Checks when and how often RateUsPopup answers in a headless app, and which answer its settings
 * yield. The fixture subscribes to the completed event and gathers what arrives in a list; a test
 * calls Show, runs frames and compares that list. Settings parsing is tested apart, by its result
 * and the number of log lines it leaves.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StandInFixture.h"
#include "engine/platform/RateUsPopup.h"
#include "engine/resources/Resources.h"

namespace {

using engine::RateUsPopup;
using engine::RateUsState;

class RateUsPopupTest : public standin::StandInFixture {
 protected:
  void SetUp() override {
    StandInFixture::SetUp();
    RateUsPopup::Shutdown();
    m_subscription = RateUsPopup::completed().Subscribe([this](RateUsState state) { answers.push_back(state); });
  }
  void TearDown() override {
    // The handler captures this fixture, while the event is reached through a static call, so it
    // has to be removed before the fixture goes away.
    RateUsPopup::completed().Unsubscribe(m_subscription);
    RateUsPopup::Shutdown();
    StandInFixture::TearDown();
  }
  void Show() { RateUsPopup::Show("Enjoying it?", "Rate us", "Rate", "Later", "No"); }

  std::vector<RateUsState> answers;

 private:
  engine::Event<RateUsState>::Id m_subscription = 0;
};

TEST_F(RateUsPopupTest, HeadlessTheSettingAnswersOnTheNextFrame) {
  // All rounds share one app and one popup, so an answer left over from the round before would
  // show up as well.
  for (RateUsState answer : {RateUsState::Rated, RateUsState::Declined, RateUsState::Closed}) {
    answers.clear();
    RateUsPopup::SetSettings({answer});
    Show();
    EXPECT_FALSE(RateUsPopup::IsShowing());
    EXPECT_TRUE(answers.empty()) << "a phone's dialog calls back later, never inside Show";
    app->Frame();
    EXPECT_EQ(answers, std::vector<RateUsState>{answer});
    // A second frame gives a repeated answer the chance to arrive, which would make the count 2.
    app->Frame();
    EXPECT_EQ(answers.size(), 1u) << "one answer per prompt";
  }
}

TEST_F(RateUsPopupTest, SettingsNameTheAnswerAndABadOneKeepsRemindLater) {
  // A missing key is silent, while an unknown name, a value of the wrong type and a document that
  // is no object each log one line.
  struct Case {
    const char* json;
    RateUsState answer;
    int errors;
  } cases[] = {
      {R"({"headlessAnswer": "declined"})", RateUsState::Declined, 0},
      {R"({"headlessAnswer": "rated"})", RateUsState::Rated, 0},
      {R"({})", RateUsState::RemindLater, 0},
      {R"({"headlessAnswer": "maybe"})", RateUsState::RemindLater, 1},
      {R"({"headlessAnswer": 3})", RateUsState::RemindLater, 1},
      {R"([1, 2])", RateUsState::RemindLater, 1},
  };
  for (const Case& c : cases) {
    // Each case counts its own lines; without this the last one would find 3 instead of 1.
    logLines.Clear();
    EXPECT_EQ(engine::RateUsSettings::FromJson(nlohmann::json::parse(c.json)).headlessAnswer, c.answer) << c.json;
    EXPECT_EQ(LinesWith("RateUsPopup settings"), c.errors) << c.json;
  }
}

TEST_F(RateUsPopupTest, TheAssetRecordAnswersRemindLater) {
  engine::Resources::SetRoot(MOSAIC_ASSET_DIR);
  // No settings are passed in this test, so the answer has to come from the asset folder.
  Show();
  app->Frame();
  EXPECT_EQ(answers, std::vector<RateUsState>{RateUsState::RemindLater});
}

}  // namespace
