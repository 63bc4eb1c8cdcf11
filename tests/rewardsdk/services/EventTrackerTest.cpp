/*
 * Checks where a tracked event ends up. Off Android it becomes a line in the desktop event log; on
 * Android it becomes a call on the native helper, or is dropped if none is bound. The tests switch
 * the platform by hand and read back the log file, the recorded native calls and the log lines.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rewardsdk/services/DUZURBridge.h"
#include "tests/rewardsdk/services/RecordingNativeClass.h"
#include "tests/rewardsdk/services/SdkFixture.h"

namespace {

using sdktest::RecordingNativeClass;
using sdktest::TextsOf;

class EventTrackerTest : public sdktest::SdkFixture {
 protected:
  // The bridge and its Controller on a new app, the platform taken for Android, the helper recorded.
  void OnAndroid(bool withHelper = true) {
    // The app, the platform and the optional helper are all in place before the bridge starts.
    // Without a helper, binding stays null.
    NewApp();
    DeviceUtil::SetPlatform(RuntimePlatform::Android);
    if (withHelper) binding = std::make_unique<sdktest::BindRecording>(utils);
    DUZURBridge::Init();
  }
  // Shared so that a test can still read the recorded calls while the binding uses the object.
  // Being declared first, it is destroyed after the binding.
  std::shared_ptr<RecordingNativeClass> utils = std::make_shared<RecordingNativeClass>();
  std::unique_ptr<sdktest::BindRecording> binding;
};

TEST_F(EventTrackerTest, OffAndroidEventsGoToTheEventLogWithTheirParametersInOrder) {
  NewApp();
  sdktest::LogLines log;
  EventTracker::Track("Message_click");
  TextMap dic;
  // The keys are not added in alphabetical order, so the expected text below also proves that the
  // map keeps insertion order.
  dic["ad_type"] = "ins";
  dic["requestCode"] = "r-1";
  dic["ads_source"] = "PS202004300001";
  EventTracker::Track("fill_mediation2sdk", std::string(), "306", std::string(), "0", "code:  509, description: No fill", dic);
  EventTracker::Track("KeshLevelAchieved_4", "evet_id_1990", "201", "4253");

  const auto events = Events();
  // An assertion, because the lines below index the three events.
  ASSERT_EQ(events.size(), 3u);
  // The short form writes its missing values as null, the event info as the text "null", and
  // leaves out the status and error keys.
  EXPECT_EQ(events[0]["event"], "Message_click");
  EXPECT_EQ(events[0]["params"].dump(),
            R"({"eventId":null,"eventValue":null,"configVersionId":null,"eventInfo":"null"})");
  // In the full form, empty strings stay empty strings and do not become null. Comparing the
  // dumped text also checks the order of the keys.
  EXPECT_EQ(events[1]["params"].dump(),
            R"({"eventId":"","eventValue":"306","configVersionId":"","eventStatus":"0",)"
            R"("errorMsg":"code:  509, description: No fill",)"
            R"("eventInfo":"{\"ad_type\":\"ins\",\"requestCode\":\"r-1\",\"ads_source\":\"PS202004300001\"}"})");
  EXPECT_EQ(events[2]["params"]["eventId"], "evet_id_1990");
  EXPECT_EQ(log.Count("EventTracker：Message_click"), 1);
  // Only a lower bound, so events counted before this test do no harm.
  EXPECT_EQ(EventTracker::trackedCount() >= 3, true);
}

TEST_F(EventTrackerTest, OnAndroidTheNativeHelperGetsTheShortAndFullFormsInItsArgumentOrder) {
  OnAndroid();
  EventTracker::Track("Message_click");
  TextMap dic;
  dic["adType"] = "fb";
  dic["adId"] = "0123456789";
  dic["third"] = "3";
  EventTracker::Track("showfinish_mediation2sdk", std::string(), "312", std::string(), "0", "No Network", dic);

  const auto calls = utils->CallsOf("trackEvent");
  ASSERT_EQ(calls.size(), 2u);
  // The short form passes five arguments: the three missing values as absent and the event info as
  // the text "null".
  EXPECT_EQ(TextsOf(calls[0].args),
            (std::vector<std::string>{"Message_click", "<absent>", "<absent>", "<absent>", "null"}));
  // The full form passes seven, with status and error between the version id and the event info,
  // which goes over as one JSON string.
  EXPECT_EQ(TextsOf(calls[1].args),
            (std::vector<std::string>{"showfinish_mediation2sdk", "", "312", "", "0", "No Network",
                                      R"({"adType":"fb","adId":"0123456789","third":"3"})"}));
  EXPECT_EQ(utils->boundAs, Controller::AD_CONTROLLER_PATH);
  EXPECT_TRUE(Events().empty()) << "on Android nothing goes to the desktop log";
}

TEST_F(EventTrackerTest, InitStartsTheNativeTrackerOnceAndOnlyOnAndroid) {
  NewApp();
  {
    sdktest::LogLines log;
    EventTracker::Init("app", "Organic", "7", true);
    // Off Android, Init writes its log line but leaves the flag unset, so the Android part below
    // starts from an uninitialised tracker.
    EXPECT_EQ(log.Count("EventTracker Init"), 1);
    EXPECT_FALSE(EventTracker::isInitialized) << "off Android the tracker stays uninitialised";
  }
  OnAndroid();
  EventTracker::Init("app", "Organic", "7", true);
  // Repeats the call on purpose: the single recorded initSdk shows that the second one does not
  // reach the helper.
  EventTracker::Init("app", "Organic", "7", true);
  const auto calls = utils->CallsOf("initSdk");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(TextsOf(calls[0].args), (std::vector<std::string>{"app", "Organic", "7", "<true>"}));
  EXPECT_TRUE(EventTracker::isInitialized);
}

// A missing helper must not throw or send events to the desktop log instead. Init leaves the
// tracker uninitialised, and the event leaves only its log line.
TEST_F(EventTrackerTest, WithoutTheNativeHelperAndroidEventsAreDroppedAfterTheLogLine) {
  OnAndroid(false);
  sdktest::LogLines log;
  EventTracker::Init("app", "Organic", "7", false);
  EventTracker::Track("Message_click");
  EXPECT_FALSE(EventTracker::isInitialized);
  EXPECT_EQ(log.Count("EventTracker：Message_click"), 1);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
