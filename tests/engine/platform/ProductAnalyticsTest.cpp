/*
 * Checks which analytics events are accepted, and what a session leaves in its event file. A
 * session needs keys for the running platform; Initialize then writes a start line, accepted
 * events follow, and Shutdown adds an end line. The tests read the file back as JSON and compare
 * it with the return values, the count of sent events and the log. Settings and session are
 * static, so the fixture resets both before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "StandInFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/ProductAnalytics.h"

namespace {

using engine::ProductAnalytics;
using engine::ProgressionStatus;
using engine::RuntimePlatform;

class ProductAnalyticsTest : public standin::StandInFixture {
 protected:
  void SetUp() override {
    StandInFixture::SetUp();
    // The session is closed before its settings are cleared, here and in TearDown.
    ProductAnalytics::Shutdown();
    ProductAnalytics::settings() = {};
  }
  void TearDown() override {
    ProductAnalytics::Shutdown();
    ProductAnalytics::settings() = {};
    StandInFixture::TearDown();
  }
  void Start() {
    ProductAnalytics::settings().AddOrUpdatePlatform({RuntimePlatform::LinuxPlayer, "game-key", "s3cret-key", "2.0"});
    // A failed assertion leaves just this helper, not the test that called it.
    ASSERT_TRUE(ProductAnalytics::Initialize());
  }
  std::vector<nlohmann::ordered_json> Written() {
    // Events may still wait in the queue; without the flush the file could lack the latest ones.
    ProductAnalytics::Flush();
    return engine::EventLog::ReadLines(dataDir / ProductAnalytics::FILE_NAME);
  }
};

TEST_F(ProductAnalyticsTest, WithoutKeysForThePlatformNothingIsRecorded) {
  ProductAnalytics::settings().AddOrUpdatePlatform({RuntimePlatform::Android, "game-key", "secret", "2.0"});
  // Full keys for Android do not help on Linux, and an empty secret counts as no key at all.
  ProductAnalytics::settings().AddOrUpdatePlatform({RuntimePlatform::LinuxPlayer, "game-key", "", "2.0"});
  EXPECT_FALSE(ProductAnalytics::Initialize());
  EXPECT_EQ(LinesWith("no game key and secret key for LinuxPlayer"), 1);
  EXPECT_FALSE(ProductAnalytics::NewDesignEvent("GameCount", 1.0f));
  EXPECT_EQ(ProductAnalytics::eventsSent(), 0u);
  // A refused start must not even create the file.
  EXPECT_FALSE(std::filesystem::exists(dataDir / ProductAnalytics::FILE_NAME));
}

TEST_F(ProductAnalyticsTest, EventsAreWrittenAsLinesAfterTheSessionStartAndTheSecretNever) {
  Start();
  EXPECT_TRUE(ProductAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Game", "level_001"));
  // The empty third name is left out of the progression array, which holds two names for this
  // event, and 120 is written as its score.
  EXPECT_TRUE(ProductAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "Game", "level_001", "", 120));
  EXPECT_TRUE(ProductAnalytics::NewProgressionEvent(ProgressionStatus::Fail, "World", "Stage 2", "Boss"));
  EXPECT_TRUE(ProductAnalytics::NewDesignEvent("Ads:Interstitial:Success"));
  EXPECT_TRUE(ProductAnalytics::NewDesignEvent("GameCount", 5.0f));
  EXPECT_EQ(ProductAnalytics::eventsSent(), 5u);

  const auto lines = Written();
  // The file has one line more than eventsSent reports, since the session start is written but not
  // counted.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["event"], "session_start");
  EXPECT_EQ(lines[0]["params"]["game_key"], "game-key");
  EXPECT_EQ(lines[0]["params"]["build"], "2.0");
  const auto session = lines[0]["params"]["session_id"];
  EXPECT_EQ(lines[1]["params"]["status"], "start");
  EXPECT_EQ(lines[1]["params"]["progression"], nlohmann::ordered_json::array({"Game", "level_001"}));
  // An event without a score has no such key at all, rather than a score of 0; the same goes for a
  // design event's value below.
  EXPECT_FALSE(lines[1]["params"].contains("score"));
  EXPECT_EQ(lines[2]["params"]["status"], "complete");
  EXPECT_EQ(lines[2]["params"]["score"], 120);
  EXPECT_EQ(lines[3]["params"]["progression"], nlohmann::ordered_json::array({"World", "Stage 2", "Boss"}));
  EXPECT_EQ(lines[4]["event"], "design");
  EXPECT_EQ(lines[4]["params"]["event_id"], "Ads:Interstitial:Success");
  EXPECT_FALSE(lines[4]["params"].contains("value"));
  EXPECT_EQ(lines[5]["params"]["value"], 5.0);
  for (const auto& line : lines) EXPECT_EQ(line["params"]["session_id"], session);

  // The raw text is searched instead of the parsed fields, so the secret would be found wherever
  // in the file it stood.
  std::ifstream file(dataDir / ProductAnalytics::FILE_NAME);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().find("s3cret-key"), std::string::npos);
}

TEST_F(ProductAnalyticsTest, ShutdownClosesTheSessionWithItsLength) {
  Start();
  // One long frame moves the engine's time by 12.5 s without waiting. Float holds 12.5 exactly, so
  // the length can be compared as a double.
  engine::Time::BeginFrame(12.5f);
  ProductAnalytics::Shutdown();
  // No flush comes before this read: Shutdown itself must have written out what was queued.
  const auto lines = engine::EventLog::ReadLines(dataDir / ProductAnalytics::FILE_NAME);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event"], "session_end");
  EXPECT_DOUBLE_EQ(lines[1]["params"]["length_s"].get<double>(), 12.5);
  EXPECT_FALSE(ProductAnalytics::IsInitialized());
}

TEST_F(ProductAnalyticsTest, BadNamesAreRefusedWithALineAndNotCounted) {
  Start();
  struct Case {
    const char* why;
    bool sent;
  };
  // One letter past the limit; the last check of the test shows that 64 are accepted.
  const std::string longName(65, 'a');
  // The events are sent while this table is being filled, so the loop below just looks at the
  // results. Each of the nine must leave exactly one log line with "refused".
  const Case cases[] = {
      {"empty design id", ProductAnalytics::NewDesignEvent("")},
      {"empty part", ProductAnalytics::NewDesignEvent("Ads::Success")},
      {"six parts", ProductAnalytics::NewDesignEvent("a:b:c:d:e:f")},
      {"a part too long", ProductAnalytics::NewDesignEvent(longName)},
      {"a line break", ProductAnalytics::NewDesignEvent("Game\nCount")},
      {"not a number", ProductAnalytics::NewDesignEvent("GameCount", std::numeric_limits<float>::quiet_NaN())},
      {"no progression name", ProductAnalytics::NewProgressionEvent(ProgressionStatus::Start, "")},
      {"third name without a second", ProductAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Game", "", "x")},
      {"undefined status", ProductAnalytics::NewProgressionEvent(ProgressionStatus::Undefined, "Game")},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.sent) << c.why;
  EXPECT_EQ(LinesWith("refused"), static_cast<int>(std::size(cases)));
  EXPECT_EQ(ProductAnalytics::eventsSent(), 0u);
  // Five parts are the most an id may have, as six were refused above.
  EXPECT_TRUE(ProductAnalytics::NewDesignEvent("a:b:c:d:e"));
  EXPECT_TRUE(ProductAnalytics::NewDesignEvent(std::string(64, 'a')));
}

TEST_F(ProductAnalyticsTest, PlatformEntriesAreAddedReplacedAndRemoved) {
  auto& settings = ProductAnalytics::settings();
  settings.AddOrUpdatePlatform({RuntimePlatform::Android, "a", "b", "1"});
  // A second entry for a platform replaces the first one, so a platform has a single set of keys.
  settings.AddOrUpdatePlatform({RuntimePlatform::Android, "c", "d", "2"});
  ASSERT_EQ(settings.platforms.size(), 1u);
  EXPECT_EQ(settings.Find(RuntimePlatform::Android)->gameKey, "c");
  // Removing a platform that has no entry changes nothing.
  settings.RemovePlatform(RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(settings.platforms.size(), 1u);
  settings.RemovePlatform(RuntimePlatform::Android);
  // Find returns null for a platform without an entry, so callers have to check before they read
  // the keys.
  EXPECT_EQ(settings.Find(RuntimePlatform::Android), nullptr);
}

}  // namespace
