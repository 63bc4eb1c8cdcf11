/*
 * Sends messages with the backend program's push command and collects them through the SDK's
 * client from a backend running in the test. The command is a process of its own that shares only
 * the database with that backend, so each message travels through the store. A single SDK plays
 * all devices by turns: logging in as another visitor switches the user, and the inbox then
 * answers for that user's push token. A visitor must be set up before messages are sent to it, as
 * waiting for its token already reads the inbox.
 */
#include <gtest/gtest.h>

#include <memory>

#include "backend/RewardBackend.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/wire/PushMessageRules.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/backend/TestDatabase.h"
#include "tests/rewardsdk/net/SdkHarness.h"
#include "tests/rewardsdk/services/RunProgram.h"

// The operator's push command and the devices' push inbox of the reference backend, over real HTTP, on each
// store.
namespace {

using backendtest::StoreKind;
using backendtest::TestDatabase;
using sdktest::SdkHarness;

BackendConfig PushBackendConfig() {
  BackendConfig config = backendtest::TestKeys();
  return config;
}

// Holds one running backend and one SDK over a database of the kind under test, with helpers that
// turn the SDK's callbacks into plain return values.
class PushInboxTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(database.uri().empty()) << database.error();
    backend = std::make_unique<RewardBackend>(PushBackendConfig(), database.uri());
    // The backend has to be serving before its address is known, and the settings with that
    // address must be in place before the clients are created.
    ASSERT_TRUE(backend->Start());
    ZTConfig::Use(sdktest::TestConfig(backend->BaseUrl()));
    sdk.CreateClients();
  }

  // Logs a visitor in under `visitor`; the visitor's uid.
  std::string LoginAs(const std::string& visitor) {
    // The stored name decides who logs in, so it must be written before the login. The same name
    // leads back to the same user, which is how a test returns to an earlier device.
    engine::Prefs::SetString(VornNet::RANDOM_USER, visitor + "abcd");
    std::string uid;
    bool done = false;
    sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& user) {
      EXPECT_TRUE(ok);
      // The uid stays empty when the login brings no user.
      if (user) uid = user->uid;
      done = true;
    });
    EXPECT_TRUE(sdk.RunUntil([&] { return done; }));
    return uid;
  }
  // A new visitor with its push token uploaded (before any message is sent: the wait asks the inbox).
  std::string Visitor(const std::string& visitor, const std::string& pushToken) {
    const std::string uid = LoginAs(visitor);
    // The wait that follows repeats a whole inbox request, with a RunUntil of its own inside,
    // until one is accepted. It asks for no topics, so only the token decides.
    sdk.vorn->UpdateFirebaseToken(pushToken);
    // The upload's answer is not reported: the inbox takes the token once it is stored.
    EXPECT_TRUE(sdk.RunUntil([&] { return Inbox(pushToken, {}).ok; }));
    return uid;
  }
  // `ok` tells a refused request from an accepted one that found nothing; the list is empty in
  // both cases.
  struct Asked {
    bool ok = false;
    std::vector<PushMessageData> messages;
  };
  Asked Inbox(const std::string& pushToken, const std::vector<std::string>& topics) {
    Asked asked;
    bool done = false;
    sdk.vorn->FetchPushMessages(pushToken, topics, [&](bool ok, const std::optional<std::vector<PushMessageData>>& list) {
      asked.ok = ok;
      if (list) asked.messages = *list;
      done = true;
    });
    // The callback writes to locals of this call, so the call waits for it before they go out of
    // scope.
    EXPECT_TRUE(sdk.RunUntil([&] { return done; }));
    return asked;
  }
  sdktest::ProgramRun Push(std::vector<std::string> args) {
    // The fixed part goes in front, so a test passes only what follows: "--uid", "u1" becomes the
    // program, "push", "--db", the address, "--uid", "u1".
    args.insert(args.begin(), {MOSAIC_BACKEND_PROGRAM, "push", "--db", database.uri()});
    return sdktest::RunProgram(args);
  }
  static std::vector<std::string> Titles(const Asked& asked) {
    std::vector<std::string> titles;
    for (const auto& m : asked.messages) titles.push_back(m.title);
    return titles;
  }

  // The backend is declared after the database and so is destroyed before it.
  TestDatabase database{GetParam()};
  std::unique_ptr<RewardBackend> backend;
  SdkHarness sdk;
};

TEST_P(PushInboxTest, EachDeviceGetsItsUsersAndItsTopicsMessagesOnceAndNoOneElses) {
  const std::string alice = Visitor("alice-device", "alice-push-token");
  const std::string bob = Visitor("bob-device", "bob-push-token");
  // Bob is logged in while this goes to Alice: the command picks its target by uid and does not
  // depend on who is using the SDK.
  ASSERT_EQ(Push({"--uid", alice, "--title", "For Alice", "--body", "a", "--data", "x=1", "--data", "y=2"}).exitCode, 0);
  ASSERT_EQ(Push({"--uid", bob, "--title", "For Bob", "--body", "b"}).exitCode, 0);
  ASSERT_EQ(Push({"--topic", "TestTopic", "--title", "For everyone", "--body", "t", "--link", "https://example.com/"})
                .exitCode,
            0);

  // Bob is the one logged in now: his token, his messages and the topic's.
  const Asked bobs = Inbox("bob-push-token", {"TestTopic"});
  ASSERT_TRUE(bobs.ok);
  // The order counts as well: messages come in the order they were sent, the user's own and the
  // topic's mixed.
  EXPECT_EQ(Titles(bobs), (std::vector<std::string>{"For Bob", "For everyone"}));
  EXPECT_EQ(bobs.messages[1].from, "/topics/TestTopic");
  EXPECT_EQ(bobs.messages[1].link, "https://example.com/");
  EXPECT_TRUE(Inbox("bob-push-token", {"TestTopic"}).messages.empty()) << "handed out once";
  // Alice's token is refused while Bob is logged in, and the refusal uses up none of her messages,
  // as her own request below shows.
  EXPECT_FALSE(Inbox("alice-push-token", {"TestTopic"}).ok) << "another user's push token";

  // Alice still gets the topic's message after Bob took it, so handing out is tracked for each
  // receiver and not once per message.
  LoginAs("alice-device");
  const Asked alices = Inbox("alice-push-token", {"TestTopic"});
  ASSERT_TRUE(alices.ok);
  EXPECT_EQ(Titles(alices), (std::vector<std::string>{"For Alice", "For everyone"}));
  // The pairs arrive in the order of the command's --data options.
  ASSERT_EQ(alices.messages[0].data.size(), 2u);
  EXPECT_EQ(alices.messages[0].data[0].key, "x");
  EXPECT_EQ(alices.messages[0].data[1].value, "2");
  EXPECT_EQ(alices.messages[0].from, "mosaic-backend");
}

TEST_P(PushInboxTest, AnAskWithoutTheUsersTokenOrWithBadTopicsIsRefused) {
  Visitor("carol-device", "carol-push-token");
  ASSERT_EQ(Push({"--topic", "TestTopic", "--title", "t", "--body", "b"}).exitCode, 0);
  // Each case has one thing wrong. The wrong token differs in its last letter only, and the 17
  // topics are each valid alone, so their number is what gets them refused.
  struct Case {
    const char* name;
    std::string token;
    std::vector<std::string> topics;
  } cases[] = {
      {"no token", "", {"TestTopic"}},
      {"wrong token", "carol-push-tokeX", {"TestTopic"}},
      {"bad topic", "carol-push-token", {"a b"}},
      {"too many topics", "carol-push-token", std::vector<std::string>(17, "t")},
  };
  for (const Case& c : cases) EXPECT_FALSE(Inbox(c.token, c.topics).ok) << c.name;
  // This comes last because it spoils the login for later requests. The token and topic used next
  // are good ones, so only the login can be the reason for the refusal.
  VornNet::token = "not-a-login-token";
  EXPECT_FALSE(Inbox("carol-push-token", {"TestTopic"}).ok) << "not logged in";
}

TEST_P(PushInboxTest, ThePushCommandRefusesBadMessagesAndWritesNothingForThem) {
  const std::string uid = Visitor("dave-device", "dave-push-token");
  const std::string longTitle(PushMessageRules::kMaxTitle + 1, 't');
  // `says` is a piece of the expected message, enough to show that the command refused for the
  // intended reason and not for another one with the same exit code. In the last case the body and
  // the three values come to 1900 + 3 x 1000 = 4900 characters, and the complaint must be about
  // the total size.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {"no target", {"--title", "t"}, 2, "either --topic or --uid"},
      {"both targets", {"--topic", "TestTopic", "--uid", uid, "--title", "t"}, 2, "excludes"},
      {"bad topic", {"--topic", "a/b", "--title", "t"}, 2, "a topic is"},
      {"unknown user", {"--uid", "nobody", "--title", "t"}, 2, "no user nobody"},
      {"nothing to say", {"--uid", uid}, 2, "no title, body or data"},
      {"long title", {"--uid", uid, "--title", longTitle}, 2, "title is longer"},
      {"control characters", {"--uid", uid, "--title", "ring\a"}, 2, "not clean UTF-8"},
      {"script link", {"--uid", uid, "--title", "t", "--link", "javascript:alert(1)"}, 2, "not an http or https"},
      {"pair without =", {"--uid", uid, "--title", "t", "--data", "loose"}, 2, "key=value"},
      {"pair twice", {"--uid", uid, "--title", "t", "--data", "k=1", "--data", "k=2"}, 2, "given twice"},
      {"too large", {"--uid", uid, "--body", std::string(1900, 'b'), "--data", "a=" + std::string(1000, 'v'),
                     "--data", "b=" + std::string(1000, 'v'), "--data", "c=" + std::string(1000, 'v')},
       2, "larger than"},
  };
  for (const Case& c : cases) {
    const auto run = Push(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
  }
  // Only for SQLite is the address a file path, where a mistyped name could leave a new file
  // behind.
  if (GetParam() == StoreKind::Sqlite) {
    const std::string typo = database.uri() + ".typo";
    const auto missing =
        sdktest::RunProgram({MOSAIC_BACKEND_PROGRAM, "push", "--db", typo, "--topic", "TestTopic", "--title", "t"});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_FALSE(std::filesystem::exists(typo)) << "no new database for a mistyped path";
  }
  // This asks as the user and for the topic that the refused messages named, so a message written
  // by mistake would turn up. The request must be accepted first, or an empty list would prove
  // nothing.
  const Asked asked = Inbox("dave-push-token", {"TestTopic"});
  ASSERT_TRUE(asked.ok);
  EXPECT_TRUE(asked.messages.empty()) << "nothing refused was written";
}

INSTANTIATE_TEST_SUITE_P(Stores, PushInboxTest, backendtest::kBothStores, backendtest::StoreName);

}  // namespace
