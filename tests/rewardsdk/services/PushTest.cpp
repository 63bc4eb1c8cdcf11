/*
 * Sends messages with the backend's command line program and checks what the game's observer
 * hears, what is logged and what a tap adds. Push hands a separate process the database file of
 * the running app, and the app's inbox picks the message up while RunUntil or RunSeconds runs
 * frames. LoggedIn comes before a message is sent, as it starts the SDK and puts the recording
 * observer in place. Other tests follow the registration token from its arrival to its upload, and
 * the last one calls VornPushInbox::FromWire directly, without an app.
 */
#include <gtest/gtest.h>

#include <regex>

#include "app/EmbeddedBackend.h"
#include "engine/platform/PushMessaging.h"
#include "rewardsdk/services/FCMManager.h"
#include "rewardsdk/services/VornPushInbox.h"
#include "tests/rewardsdk/services/RunProgram.h"
#include "tests/rewardsdk/services/SdkFixture.h"

namespace {

using sdktest::LogLines;

// Both callbacks append to one list, so a single comparison checks content and order together.
class RecordingObserver : public FCMManager::MsgDelegate {
 public:
  void ReceivedKV(const FCMManager::KVPair& pair) override { seen.push_back(pair.first + "=" + pair.second); }
  void ReceivedMessage(const std::string& title, const std::string& body) override {
    seen.push_back("message " + title + " / " + body);
  }
  std::vector<std::string> seen;
};

class PushTest : public sdktest::SdkFixture {
 protected:
  // The game's user and the observer that hears its messages, after a login.
  std::string LoggedIn() {
    EXPECT_TRUE(StartSdk());
    // The SDK sets a delegate of its own during startup. Waiting for it first means the observer
    // replaces that one and is not replaced by it.
    EXPECT_TRUE(RunUntil([] { return FCMManager::Instance() && FCMManager::Instance()->msgDelegate; }));
    FCMManager::Instance()->msgDelegate = observer;
    // An empty text stands for a failed login as well as for no outcome, so a test that needs the
    // uid has to check it.
    return logins.empty() ? "" : logins[0];
  }
  sdktest::ProgramRun Push(std::vector<std::string> args) {
    // The program's path goes to the front because RunProgram executes the first argument.
    // RunProgram waits for the child to end, so no frame runs until the exit code is known.
    args.insert(args.begin(), {MOSAIC_BACKEND_PROGRAM, "push", "--db",
                               (dataDir / mosaic::EmbeddedBackend::kDatabaseFile).string()});
    return sdktest::RunProgram(args);
  }
  int Count(const std::string& event) {
    int n = 0;
    // The comparison is evaluated before the addition and adds 0 or 1. Events() flushes the log
    // first, so events still waiting to be written are counted too.
    for (const auto& line : Events()) n += line["event"] == event;
    return n;
  }
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

TEST_F(PushTest, AMessageSentToTheUserReachesTheObserverIsLoggedAndATapIsTrackedOnce) {
  const std::string uid = LoggedIn();
  ASSERT_FALSE(uid.empty());
  LogLines log;
  const auto sent = Push({"--uid", uid, "--title", "Cash waiting", "--body", "Open the box!", "--data", "box=red",
                          "--data", "amount=0.25", "--link", "https://example.com/box?id=7"});
  ASSERT_EQ(sent.exitCode, 0) << sent.output;
  // One title with body and two data pairs make three entries.
  ASSERT_TRUE(RunUntil([&] { return observer->seen.size() == 3; })) << "the inbox is polled every second here";
  EXPECT_EQ(observer->seen, (std::vector<std::string>{"message Cash waiting / Open the box!", "box=red", "amount=0.25"}));
  EXPECT_EQ(log.Count("Received a new message"), 1);
  EXPECT_EQ(log.Count("title: Cash waiting"), 1);
  EXPECT_EQ(log.Count("body: Open the box!"), 1);
  EXPECT_EQ(log.Count("link: https://example.com/box?id=7"), 1);
  EXPECT_EQ(log.Count("from: mosaic-backend"), 1);
  EXPECT_EQ(log.Count("opened https://"), 0) << "a link is never opened";
  EXPECT_EQ(Count("Message_click"), 0);

  // 180 frames of 1/60 s span about three polls, enough for a second hand-out to show.
  RunSeconds(3.0f);
  EXPECT_EQ(observer->seen.size(), 3u) << "a message is handed out once";
  ASSERT_TRUE(engine::PushMessaging::TapNotification());
  // The tap hands the same three entries over again: 3 + 3 = 6.
  ASSERT_TRUE(RunUntil([&] { return observer->seen.size() == 6; }));
  EXPECT_EQ(Count("Message_click"), 1);
  EXPECT_FALSE(engine::PushMessaging::TapNotification()) << "a notification is tapped once";
  RunSeconds(1.0f);
  EXPECT_EQ(Count("Message_click"), 1);
  EXPECT_EQ(FCMManager::receivedCount() >= 2, true);
}

TEST_F(PushTest, TopicMessagesReachEverySubscribedDeviceOnceAndDataOnlyMessagesShowNoNotification) {
  LoggedIn();
  // Addressed by topic, so the uid from LoggedIn is not needed. Without a title and body the two
  // pairs are all the observer hears.
  const auto sent = Push({"--topic", "TestTopic", "--data", "level=12", "--data", "skin=Rocket"});
  ASSERT_EQ(sent.exitCode, 0) << sent.output;
  ASSERT_TRUE(RunUntil([&] { return observer->seen.size() == 2; }));
  EXPECT_EQ(observer->seen, (std::vector<std::string>{"level=12", "skin=Rocket"})) << "no ReceivedMessage without one";
  EXPECT_EQ(engine::PushMessaging::topics(), std::vector<std::string>{"TestTopic"});
  EXPECT_FALSE(engine::PushMessaging::TapNotification()) << "data only: nothing to tap";
  // This one has a title, so if it got through it would raise the count above 2.
  const auto other = Push({"--topic", "OtherTopic", "--title", "Not for you", "--body", "."});
  ASSERT_EQ(other.exitCode, 0) << other.output;
  RunSeconds(3.0f);
  EXPECT_EQ(observer->seen.size(), 2u) << "a topic the device is not subscribed to";
}

TEST_F(PushTest, ATokenBeforeTheLoginIsUploadedOnceAfterItAndALaterOneAtOnce) {
  // The request lines counted below are read at the Debug level; Info is set again at the end of
  // the test.
  engine::log::SetLevel(engine::log::Level::Debug);
  LogLines log;
  const std::string uid = LoggedIn();
  ASSERT_TRUE(RunUntil([&] { return log.Count("GET /api/v1/fb/flash -> 200") == 1; }));
  RunSeconds(3.0f);
  // Without the status the text matches any attempt, so a repeated upload that failed would be
  // counted here as well.
  EXPECT_EQ(log.Count("GET /api/v1/fb/flash"), 1) << "uploaded once";
  EXPECT_TRUE(Net::firebaseToken.empty());
  // Raising the event by hand plays a token that is renewed while the user is logged in, so there
  // is no login left to wait for.
  engine::PushMessaging::events().tokenReceived.Invoke("a-newer-token");
  ASSERT_TRUE(RunUntil([&] { return log.Count("GET /api/v1/fb/flash -> 200") == 2; })) << "sent at once after login";
  const std::string token = engine::PushMessaging::Token();
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find(token), std::string::npos) << "the token is never logged: " << line;
    EXPECT_EQ(line.find("a-newer-token"), std::string::npos) << line;
  }
  engine::log::SetLevel(engine::log::Level::Info);
}

// The token can come after the login's answer and before the balance's: it is uploaded once the SDK is
// initialised, not kept for a login that never comes again (the inbox would then refuse every poll).
TEST_F(PushTest, ATokenBetweenTheLoginAndTheBalanceIsUploadedOnceTheSdkIsInitialised) {
  engine::log::SetLevel(engine::log::Level::Debug);
  LogLines log;
  NewApp();
  engine::PushMessaging::SetTokenRegistrationOnInitEnabled(false);  // the test hands the token over itself
  Net::Init({});
  // RunUntil tests its condition before each frame, so it stops after the first frame that leaves
  // a login token, while the balance is still outstanding.
  ASSERT_TRUE(RunUntil([] { return !VornNet::token.empty(); }));
  ASSERT_FALSE(Net::isInitialized) << "the balance is read after the login's answer";
  ASSERT_FALSE(engine::PushMessaging::events().tokenReceived.Empty()) << "the push component listens by now";
  engine::PushMessaging::events().tokenReceived.Invoke(engine::PushMessaging::Token());
  ASSERT_TRUE(RunUntil([&] { return log.Count("GET /api/v1/fb/flash -> 200") == 1; }));
  EXPECT_TRUE(Net::isInitialized);
  EXPECT_TRUE(Net::firebaseToken.empty());
  engine::log::SetLevel(engine::log::Level::Info);
}

TEST_F(PushTest, TheTokenIsKeptPerDataFolder) {
  NewApp();
  const std::string first = engine::PushMessaging::Token();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << "128 random bits";
  // NewApp shuts push messaging down and starts again on the same folder, so an equal token has to
  // come from what was stored there.
  NewApp();
  EXPECT_EQ(engine::PushMessaging::Token(), first);
  EXPECT_EQ(std::filesystem::status(dataDir / "push-token").permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST_F(PushTest, AFailedDependencyCheckOrADeclinedPermissionIsLoggedAndNothingBreaks) {
  struct Case {
    engine::PushDependencyStatus dependencies;
    bool grant;
    const char* logged;
    bool tokenExpected;
  } cases[] = {
      {engine::PushDependencyStatus::UnavailableMissing, true, "push messaging is unavailable: UnavailableMissing", false},
      {engine::PushDependencyStatus::Available, false, "Error.PermissionDenied: the user declined notifications", true},
  };
  for (const Case& c : cases) {
    // The settings are changed before StartSdk because NewApp, which it calls, hands them to the
    // push service.
    push.dependencies = c.dependencies;
    push.grantPermission = c.grant;
    LogLines log;
    ASSERT_TRUE(StartSdk());
    RunSeconds(1.0f);
    EXPECT_EQ(log.Count(c.logged), 1) << c.logged;
    // A failed dependency check leaves the manager uninitialised and without a token. A declined
    // permission costs neither: the token still arrives.
    EXPECT_EQ(log.Count("Received Registration Token"), c.tokenExpected ? 1 : 0) << c.logged;
    EXPECT_EQ(log.Count("RequestPermissionAsync encounted an error."), c.grant ? 0 : 1);
    EXPECT_EQ(FCMManager::Instance()->isFirebaseInitialized(), c.tokenExpected);
  }
}

TEST_F(PushTest, MessagesThatBreakTheRulesAreDroppedOnTheDeviceToo) {
  struct Case {
    const char* name;
    PushMessageData message;
    bool kept;
  };
  // The accepted base message. Its body contains a line feed, so that control character is allowed
  // while the escape character in a title below is not.
  PushMessageData sound;
  sound.messageId = "1";
  sound.title = "Hi";
  sound.body = "Two\nlines";
  sound.data.push_back({"k", "v"});
  sound.link = "https://example.com/x";
  // Changes a copy of the sound message, so each rejected case differs from an accepted one in a
  // single respect.
  auto with = [&](auto change) {
    PushMessageData m = sound;
    change(m);
    return m;
  };
  const Case cases[] = {
      {"sound", sound, true},
      {"huge body", with([](PushMessageData& m) { m.body = std::string(5000, 'b'); }), false},
      {"bad UTF-8", with([](PushMessageData& m) { m.title = "caf\xc3"; }), false},
      {"control character", with([](PushMessageData& m) { m.title = "a\x1b[2Jb"; }), false},
      {"script link", with([](PushMessageData& m) { m.link = "javascript:alert(1)"; }), false},
      {"file link", with([](PushMessageData& m) { m.link = "file:///etc/passwd"; }), false},
      {"odd key", with([](PushMessageData& m) { m.data.push_back({"a b", "x"}); }), false},
      {"key twice", with([](PushMessageData& m) { m.data.push_back({"k", "again"}); }), false},
      {"too many pairs", with([](PushMessageData& m) {
         // The keys k0 to k39 differ from each other and from the existing k, so the 41 pairs fail
         // by their number and not as duplicates.
         for (int i = 0; i < 40; ++i) m.data.push_back({"k" + std::to_string(i), "v"});
       }), false},
      {"empty", PushMessageData{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(VornPushInbox::FromWire(c.message).has_value(), c.kept) << c.name;
}

}  // namespace
