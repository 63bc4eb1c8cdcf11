/*
 * Walks one backend through timed steps and checks the answer code and the balance after each.
 * Most rules stand in a table whose cases are replayed by one loop, each with its own settings and
 * visitor; separate tests cover racing and repeated requests. The fixture holds the database, the
 * clock, the backend and a client, and its serving method ties them together and logs in, so it
 * has to run before anything is sent. The suite runs on each kind of store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "backend/RewardBackend.h"
#include "tests/backend/TestDatabase.h"
#include "tests/backend/WireClient.h"

// The backend pays only what the game is told: envelopes a normal interval apart, at most the daily cap, once
// per request however often it arrives, and only to unexpired logins. Time is the test's own clock.
namespace {

using backendtest::StoreKind;
using backendtest::TestDatabase;
using backendtest::WireClient;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kDay = 86'400 * kSecond;
// This is 19,676 whole days of 86,400,000 ms since the epoch, which is what makes it a day
// boundary.
constexpr std::int64_t kMidnight = 1'700'006'400'000;  // a UTC midnight

// Each envelope is exactly $0.50, so the $2 cap is four payments. The interval less the tolerance
// is 60 - 3 = 57 seconds, the earliest moment for the next envelope.
BackendConfig MoneyConfig() {
  BackendConfig config = backendtest::TestKeys();
  config.envelopes.minAmount = 0.5;
  config.envelopes.maxAmount = 0.5;
  config.envelopes.normalInterval = 60;
  config.envelopes.intervalTolerance = 3.0;
  config.envelopes.dailyCap = 2.0;
  return config;
}

class MoneyRulesTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void Serve(const BackendConfig& config, const std::string& visitor = "visitor-1") {
    ASSERT_FALSE(database.uri().empty()) << database.error();
    // The old backend is destroyed before the new one is built, so two never run on this database
    // at once. The client is replaced as well, since it is tied to the old address.
    backend.reset();
    backend = std::make_unique<RewardBackend>(config, database.uri(), [this] { return now.load(); });
    ASSERT_TRUE(backend->Start());
    client = std::make_unique<WireClient>(backend->BaseUrl(), config);
    ASSERT_EQ(client->Login(visitor).code, 0);
  }

  TestDatabase database{GetParam()};
  // One hour past midnight leaves room for the short cases to stay within one day, while a step
  // one day later falls into the next.
  std::atomic<std::int64_t> now{kMidnight + 3600 * kSecond};
  std::unique_ptr<RewardBackend> backend;
  std::unique_ptr<WireClient> client;
};

enum class Act { Start, Finish, Double, Balance };
// For the game acts this text is also the action sent to the backend, so changing it changes the
// request. "balance" only labels the trace.
const char* Name(Act act) {
  switch (act) {
    case Act::Start: return "start";
    case Act::Finish: return "finished";
    case Act::Double: return "doubled";
    case Act::Balance: return "balance";
  }
  return "";
}

// One action with what must be true right after it. Times count from the login and not from the
// step before, and an empty `offered` means that the shown amount is not checked.
struct Step {
  std::int64_t atMs;  // after the login
  Act act;
  int code;
  // -1 is what the client reports when the balance request itself is refused, as after the token
  // has expired.
  double cash;                    // balance after the step
  std::optional<double> offered;  // the next box's amount shown, when checked
};

// A null `configure` leaves the base settings as they are.
struct MoneyCase {
  const char* name;
  std::function<void(BackendConfig&)> configure;
  std::vector<Step> steps;
};

// In the first case 56,900 ms is 100 ms too early and 57,000 ms is just enough. In the cap case
// three envelopes and one doubling make 4 x 0.5 = 2.0; the next day's envelope lifts the balance
// to 2.5, because the day's count starts again while the balance stays.
const MoneyCase kCases[] = {
    {"the first envelope pays at once, the next a normal interval later, less the tolerance",
     nullptr,
     {{0, Act::Finish, 1003, 0.0, {}},
      {0, Act::Start, 0, 0.0, 0.5},
      {0, Act::Finish, 0, 0.5, 0.5},
      {30 * kSecond, Act::Finish, 1008, 0.5, {}},
      {56'900, Act::Finish, 1008, 0.5, {}},
      {57 * kSecond, Act::Finish, 0, 1.0, {}}}},
    {"a refused envelope stays on offer and pays once its time has come",
     nullptr,
     {{0, Act::Start, 0, 0.0, {}},
      {0, Act::Finish, 0, 0.5, {}},
      {10 * kSecond, Act::Finish, 1008, 0.5, {}},
      {20 * kSecond, Act::Start, 0, 0.5, 0.5},
      {70 * kSecond, Act::Finish, 0, 1.0, {}}}},
    {"doubling pays the last envelope once more, at once, and only once",
     nullptr,
     {{0, Act::Double, 1007, 0.0, {}},
      {0, Act::Start, 0, 0.0, {}},
      {0, Act::Finish, 0, 0.5, {}},
      {kSecond, Act::Double, 0, 1.0, {}},
      {2 * kSecond, Act::Double, 1007, 1.0, {}}}},
    {"the daily cap counts doublings, shows the next box as 0 and opens again the next day",
     nullptr,
     {{0, Act::Start, 0, 0.0, {}},
      {0, Act::Finish, 0, 0.5, {}},
      {kSecond, Act::Double, 0, 1.0, {}},
      {60 * kSecond, Act::Finish, 0, 1.5, 0.5},
      {120 * kSecond, Act::Finish, 0, 2.0, 0.0},
      {121 * kSecond, Act::Double, 1009, 2.0, {}},
      {180 * kSecond, Act::Start, 0, 2.0, 0.0},
      {180 * kSecond, Act::Finish, 1009, 2.0, {}},
      {kDay, Act::Start, 0, 2.0, 0.5},
      {kDay, Act::Finish, 0, 2.5, {}}}},
    {"a cap below one envelope pays nothing",
     [](BackendConfig& c) { c.envelopes.dailyCap = 0.3; },
     {{0, Act::Start, 0, 0.0, 0.0}, {0, Act::Finish, 1009, 0.0, {}}}},
    {"no interval and no tolerance: envelopes back to back",
     [](BackendConfig& c) {
       // With both at zero the second finish pays in the same millisecond as the first, and
       // without another start, since a payment puts the next envelope on offer.
       c.envelopes.normalInterval = 0;
       c.envelopes.intervalTolerance = 0.0;
     },
     {{0, Act::Start, 0, 0.0, {}}, {0, Act::Finish, 0, 0.5, {}}, {0, Act::Finish, 0, 1.0, {}}}},
    {"a login token lasts its lifetime on the backend's clock and then is refused like a forged one",
     [](BackendConfig& c) { c.tokens.lifetimeDays = 2; },
     {{0, Act::Balance, 0, 0.0, {}},
      {2 * kDay - kSecond, Act::Balance, 0, 0.0, {}},
      {2 * kDay, Act::Balance, 0, 0.0, {}},
      {2 * kDay + 1, Act::Balance, 401, -1.0, {}},
      {2 * kDay + 1, Act::Start, 401, -1.0, {}}}},
};

TEST_P(MoneyRulesTest, EnvelopesTokensAndCapsFollowTheRules) {
  int visitor = 0;
  for (const MoneyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BackendConfig config = MoneyConfig();
    if (c.configure) c.configure(config);
    // The case before may have moved the clock by days, so it is set back before the next visitor
    // logs in.
    now = kMidnight + 3600 * kSecond;
    const std::int64_t login = now;
    // One database for all cases, a visitor of its own for each.
    Serve(config, "visitor-" + std::to_string(++visitor));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(Name(step.act)) + " at +" + std::to_string(step.atMs) + " ms");
      now = login + step.atMs;
      // The balance is no game action, so it is asked for with a plain account request.
      const WireClient::Answer answer =
          step.act == Act::Balance
              ? client->Send(client->Make("GET", "/api/v1/account", AssetsRequestModel{}))
              : client->Game(Name(step.act));
      EXPECT_EQ(answer.code, step.code) << answer.plain;
      if (step.offered) {
        EXPECT_DOUBLE_EQ(answer.json["data"]["extensions"]["GameRedEnvelope"]["award"]["amount"].get<double>(),
                         *step.offered);
      }
      // Reading the balance is a request of its own, so it is made at the step's time and with the
      // step's token.
      EXPECT_DOUBLE_EQ(client->Cash(), step.cash);
    }
    // The backend is stopped here so that none is running when the next case turns the clock back.
    backend.reset();
  }
}

TEST_P(MoneyRulesTest, ConcurrentFinishesOfOneEnvelopePayOnce) {
  Serve(MoneyConfig());
  ASSERT_EQ(client->Game("start").code, 0);
  // The requests are made one by one by the logged-in client, so they are separate finishes and
  // not repeats of one.
  std::vector<WireClient::Request> requests;
  for (int i = 0; i < 100; ++i) requests.push_back(client->Make("POST", "/api/v1/game/finished", WireClient::RedEnvelope()));
  std::atomic<int> paid{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 10; ++t)
    senders.emplace_back([&, t] {
      WireClient own(backend->BaseUrl(), MoneyConfig());
      // Thread 3 sends 3, 13, 23 up to 93. The ten threads thus cover all 100 requests once
      // without sharing a counter.
      for (int i = t; i < 100; i += 10) {
        const int code = own.Send(requests[static_cast<size_t>(i)]).code;
        if (code == 0) ++paid;
        if (code == 1008) ++refused;
      }
    });
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(paid, 1);
  // 1 + 99 makes 100, so no request failed in some other way.
  EXPECT_EQ(refused, 99);
  EXPECT_DOUBLE_EQ(client->Cash(), 0.5);
}

TEST_P(MoneyRulesTest, ARepeatedMoneyRequestGetsTheFirstAnswerAndMovesNothing) {
  BackendConfig config = MoneyConfig();
  // The raised cap keeps it out of the way: refusals here must come from the interval or from the
  // option's own limit.
  config.envelopes.dailyCap = 10.0;
  config.replays.windowSeconds = 3600;
  Serve(config);
  ASSERT_EQ(client->Game("start").code, 0);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(client->Game("finished").code, 0);
    // Moving on after the last payment too leaves the next envelope already due when the finish
    // below is sent.
    now += 60 * kSecond;
  }
  ASSERT_DOUBLE_EQ(client->Cash(), 2.0);

  // A captured withdrawal, sent again and again, even all at once.
  const WireClient::Request withdrawal =
      client->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(1.0f, "me@example.com"));
  const WireClient::Answer first = client->Send(withdrawal);
  ASSERT_EQ(first.code, 0) << first.plain;
  EXPECT_EQ(client->Send(withdrawal).plain, first.plain);
  std::vector<std::thread> senders;
  std::atomic<int> same{0};
  for (int t = 0; t < 8; ++t)
    senders.emplace_back([&] {
      WireClient own(backend->BaseUrl(), config);
      same += own.Send(withdrawal).plain == first.plain;
    });
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(same, 8);
  EXPECT_DOUBLE_EQ(client->Cash(), 1.0) << "one withdrawal booked";

  // A captured finish and doubling are paid once, and their repeats answer what they answered.
  const WireClient::Request finish = client->Make("POST", "/api/v1/game/finished", WireClient::RedEnvelope());
  const WireClient::Request twice = client->Make("POST", "/api/v1/game/doubled", WireClient::RedEnvelope());
  // The finish and the doubling add 0.5 each and take the balance from 1.0 to 2.0.
  const WireClient::Answer paid = client->Send(finish);
  const WireClient::Answer doubled = client->Send(twice);
  ASSERT_EQ(paid.code, 0);
  ASSERT_EQ(doubled.code, 0);
  // After two minutes a fresh finish would be paid, so a balance that stays at 2.0 shows that the
  // repeats were answered from what was stored.
  now += 120 * kSecond;
  EXPECT_EQ(client->Send(finish).plain, paid.plain);
  EXPECT_EQ(client->Send(twice).plain, doubled.plain);
  EXPECT_DOUBLE_EQ(client->Cash(), 2.0);

  // A refusal is the first answer too: the same request stays refused after a fresh one would be paid.
  ASSERT_EQ(client->Game("finished").code, 0);
  const WireClient::Request early = client->Make("POST", "/api/v1/game/finished", WireClient::RedEnvelope());
  // The envelope before was paid at this same moment, so this one is too early.
  EXPECT_EQ(client->Send(early).code, 1008);
  now += 60 * kSecond;
  EXPECT_EQ(client->Send(early).code, 1008);
  // A fresh finish is paid at the very time the repeated one is still refused. The two payments of
  // this block bring the balance to 3.0.
  EXPECT_EQ(client->Game("finished").code, 0);
  EXPECT_DOUBLE_EQ(client->Cash(), 3.0);

  // Past the window a repeat is a new request again, held to every other rule: this option pays out once.
  now += 3600 * kSecond;
  // The balance of 3.0 would cover the $1, so 1005 shows that the once-only rule outlives the
  // stored answer.
  EXPECT_EQ(client->Send(withdrawal).code, 1005);
  EXPECT_DOUBLE_EQ(client->Cash(), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, MoneyRulesTest, backendtest::kBothStores, backendtest::StoreName);

}  // namespace
