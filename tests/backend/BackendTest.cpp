/*
 * Drives the game's SDK clients against a backend started in the same process and checks what
 * players would see: logins, envelopes, withdrawals, strategies and the device id. The fixture's
 * helpers turn the clients' callbacks into plain return values by running the SDK until the answer
 * is in. A login comes first in the account tests, since it sets the shared token that later calls
 * send. Time moves when a test advances the clock the backend reads, so intervals and payouts need
 * no real waiting. Refusals are mostly recognised by the response code in the last recorded
 * report.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "backend/RewardBackend.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/backend/TestDatabase.h"
#include "tests/rewardsdk/net/SdkHarness.h"

// The game's own clients against the reference backend, over real HTTP on loopback, on each store.
namespace {

using backendtest::StoreKind;
using backendtest::TestDatabase;

using sdktest::SdkHarness;

BackendConfig TestBackendConfig() {
  BackendConfig config = backendtest::TestKeys();
  // Equal bounds fix an envelope at $0.50, so two of them pay for the $1 withdrawal the tests
  // file.
  config.envelopes.minAmount = 0.5;
  config.envelopes.maxAmount = 0.5;
  // The tests step the clock by 61 seconds to get just past this delay.
  config.withdrawals.settleDelaySeconds = 60;
  config.withdrawals.failedAccounts = {"refused@example.com"};
  // This entry is for one named channel on the "expt" path; the next is for any channel but on
  // "met". Together they let the strategy test tell channel choice from path fallback.
  config.strategies.push_back(BackendConfig::Strategy{"RewardModel", "expt", {"Facebook_Ads"}, "2", {{"RewardModel", "0"}}});
  config.strategies.push_back(BackendConfig::Strategy{"trial", "met", {"*"}, "3", {{"trial", "7"}}});
  return config;
}

class BackendTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The order matters: the backend must run before its address goes into the SDK's configuration,
  // and the clients are created once that is in place.
  void SetUp() override {
    ASSERT_FALSE(database.uri().empty()) << database.error();
    backend = std::make_unique<RewardBackend>(TestBackendConfig(), database.uri(), [this] { return now.load(); });
    ASSERT_TRUE(backend->Start());
    ZTConfig::Use(sdktest::TestConfig(backend->BaseUrl()));
    sdk.CreateClients();
  }

  // Hands start a flag and runs the SDK until it is set. The callback has to set it on failure
  // too, or the wait runs until RunUntil gives up. A failed ASSERT leaves just this function, so
  // the calling helper goes on and returns its initial value.
  template <class Start>
  void Wait(Start start) {
    bool done = false;
    start(done);
    ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  }
  // Besides returning the user, a login replaces VornNet::token, which the tests save and swap to
  // act as someone else.
  std::optional<UserInfo> Login() {
    std::optional<UserInfo> user;
    Wait([&](bool& done) {
      sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& u) {
        EXPECT_TRUE(ok);
        user = u;
        done = true;
      });
    });
    return user;
  }
  float CashBalance() {
    // Starts below zero so that an answer without a cash entry cannot pass for an empty balance.
    float cash = -1.0f;
    Wait([&](bool& done) {
      sdk.vorn->FetchBalance([&](bool ok, const std::optional<std::vector<BalanceInfo>>& list) {
        EXPECT_TRUE(ok);
        if (list)
          for (const auto& b : *list)
            if (b.assetType == 8) cash = b.amount;
        done = true;
      });
    });
    return cash;
  }
  struct GameOutcome {
    bool ok = false;
    std::optional<GameData> data;
  };
  // False asks for the current offer, true claims it. Success is returned rather than expected,
  // because some tests want the refusal.
  GameOutcome Game(bool finish) {
    GameOutcome outcome;
    Wait([&](bool& done) {
      auto callback = [&](bool ok, const std::optional<GameData>& data) {
        outcome = {ok, data};
        done = true;
      };
      if (finish) sdk.game->FetchGameAward(GameNet::GAME_CODE_RED, callback);
      else sdk.game->FetchGameInfo(GameNet::GAME_CODE_RED, callback);
    });
    return outcome;
  }
  std::vector<WithdrawData> Options() {
    std::vector<WithdrawData> options;
    Wait([&](bool& done) {
      sdk.vorn->FetchWithdrawList(8, [&](bool ok, const std::optional<std::vector<WithdrawData>>& list) {
        EXPECT_TRUE(ok);
        if (list) options = *list;
        done = true;
      });
    });
    return options;
  }
  std::vector<WithdrawData> History() {
    std::vector<WithdrawData> history;
    Wait([&](bool& done) {
      sdk.vorn->FetchWithdrawHistory(8, [&](bool ok, const auto& total, const auto& list) {
        EXPECT_TRUE(ok);
        if (list) history = *list;
        // The total comes as text and has to match the list's length, so the whole history must
        // fit in one answer.
        EXPECT_EQ(total, std::to_string(history.size()));
        done = true;
      });
    });
    return history;
  }
  struct WithdrawOutcome {
    bool ok = false;
    std::optional<WithdrawResultData> data;
    int code = 0;
  };
  // The callback carries no reason for a refusal, so the code is taken from the newest report. It
  // stays 0 when the call added no report, which keeps an older report's code from being mistaken
  // for this one's.
  WithdrawOutcome Withdraw(float amount, const std::string& account) {
    WithdrawOutcome outcome;
    const size_t before = sdk.reports.reports.size();
    Wait([&](bool& done) {
      sdk.vorn->RequestWithdraw(8, "PayPal", account, amount, [&](bool ok, const std::optional<WithdrawResultData>& d) {
        outcome.ok = ok;
        outcome.data = d;
        done = true;
      });
    });
    if (sdk.reports.reports.size() > before) outcome.code = std::stoi(sdk.reports.reports.back().at("response_code"));
    return outcome;
  }
  // Each box opened a normal interval after the last, as the game waits.
  void EarnEnvelopes(int count) {
    // Makes sure there is an offer to claim; if one is already open, the same one comes back. Each
    // claim then answers with the next offer, so the loop needs no further start.
    Game(false);
    for (int i = 0; i < count; ++i) {
      // 60,000 ms is the normal interval of 60 seconds that the offer announces.
      now += 60'000;
      ASSERT_TRUE(Game(true).ok);
    }
  }

  // Members are destroyed in reverse order: the clients go first, then the backend, and last the
  // database and the clock it reads. The clock is atomic because the backend may read it while the
  // test moves it.
  std::atomic<std::int64_t> now{1'700'000'000'000};
  TestDatabase database{GetParam()};
  std::unique_ptr<RewardBackend> backend;
  SdkHarness sdk;
};

TEST_P(BackendTest, VisitorsLogInAgainAsThemselves) {
  const auto first = Login();
  // Copied before the second login overwrites the shared token.
  const std::string firstToken = VornNet::token;
  const auto second = Login();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->uid.empty());
  EXPECT_EQ(first->uid, second->uid);
  EXPECT_NE(firstToken, VornNet::token);
  EXPECT_EQ(first->uk, second->uk);
  EXPECT_EQ(CashBalance(), 0.0f);

  // The earlier token no longer works.
  VornNet::token = firstToken;
  // Starts as true, so the check below passes only if the callback really reported a failure.
  // CashBalance is of no use here, as it expects success.
  bool ok = true;
  Wait([&](bool& done) {
    sdk.vorn->FetchBalance([&](bool success, const auto&) {
      ok = success;
      done = true;
    });
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "401");
}

TEST_P(BackendTest, AnAwardIsBookedOnlyForAnOfferedEnvelopeAndOnlyOnce) {
  Login();
  EXPECT_FALSE(Game(true).ok) << "nothing offered yet";
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "1003");

  const GameOutcome offer = Game(false);
  // Stops the test unless each optional on the way to the envelope is filled, as the next line
  // dereferences them.
  ASSERT_TRUE(offer.ok && offer.data && offer.data->extensions && offer.data->extensions->GameRedEnvelope);
  const GameRedEnvelope envelope = *offer.data->extensions->GameRedEnvelope;
  EXPECT_FLOAT_EQ(envelope.award.amount, 0.5f);
  EXPECT_EQ(envelope.normalInterval, 60);
  EXPECT_EQ(envelope.unclaimedInterval, 30);
  EXPECT_TRUE(offer.data->ads && offer.data->ads->actual.video) << "the device has a video loaded";
  // Asking again must not replace an open offer, or a player could keep asking until a better
  // amount came up.
  EXPECT_EQ(Game(false).data->extensions->GameRedEnvelope->award.id, envelope.award.id) << "one offer at a time";

  // The clock has not moved since the offer: the first box may be opened at once.
  const GameOutcome booked = Game(true);
  ASSERT_TRUE(booked.ok && booked.data);
  ASSERT_EQ(booked.data->awards.size(), 1u);
  EXPECT_EQ(booked.data->awards[0].id, envelope.award.id);
  EXPECT_NE(booked.data->extensions->GameRedEnvelope->award.id, envelope.award.id) << "the next box";
  EXPECT_FLOAT_EQ(CashBalance(), 0.5f);
  EXPECT_EQ(sdk.device.handledAds.size(), 4u);
}

TEST_P(BackendTest, DoublingPaysTheLastEnvelopeOnceAndAdStatisticsAreTaken) {
  Login();
  // Doubling has no helper in the fixture, as this is the one test that uses it.
  auto doubled = [&] {
    GameOutcome outcome;
    Wait([&](bool& done) {
      sdk.game->FetchGameDouble(GameNet::GAME_CODE_RED, [&](bool ok, const std::optional<GameData>& data) {
        outcome = {ok, data};
        done = true;
      });
    });
    return outcome;
  };
  EXPECT_FALSE(doubled().ok) << "nothing paid yet";
  EarnEnvelopes(1);
  const GameOutcome first = doubled();
  ASSERT_TRUE(first.ok && first.data);
  EXPECT_TRUE(first.data->doubled);
  // The envelope's 0.50 and the same amount again; the refused second doubling must leave it at
  // 1.00.
  EXPECT_FLOAT_EQ(CashBalance(), 1.0f);
  EXPECT_FALSE(doubled().ok);
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "1007");

  // StatAd takes no callback, so the sign that its request has finished is a new report.
  const size_t before = sdk.reports.reports.size();
  sdk.game->StatAd(GameNet::GAME_CODE_RED, 0);
  ASSERT_TRUE(sdk.RunUntil([&] { return sdk.reports.reports.size() > before; }));
  EXPECT_EQ(sdk.reports.reports.back().count("status_result"), 0u) << "nobody waits for the statistics answer";
  EXPECT_FLOAT_EQ(CashBalance(), 1.0f);
}

TEST_P(BackendTest, WithdrawalsAreCheckedAgainstBalanceAndOptionsAndSettleLater) {
  Login();
  std::vector<WithdrawData> options = Options();
  ASSERT_EQ(options.size(), 4u);
  EXPECT_FLOAT_EQ(options[0].amount, 1.0f);
  EXPECT_EQ(options[0].times, 1);
  EXPECT_EQ(options[0].type, 8);

  // The option exists but the balance is still 0, so code 1001 stands for too little money.
  EXPECT_FALSE(Withdraw(1.0f, "me@example.com").ok);
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "1001");
  EarnEnvelopes(2);
  ASSERT_FLOAT_EQ(CashBalance(), 1.0f);

  const struct {
    float amount;
    const char* account;
    // The balance is 1.00 here. 3.00 also exceeds it but gets 1002, so an amount that is no option
    // is refused as such before the balance counts. 10.00 is an option the player cannot afford,
    // and the last row differs from a good request in its account alone.
    int code;
  } refusals[] = {{3.0f, "me@example.com", 1002}, {10.0f, "me@example.com", 1001}, {1.0f, "not an address", 1006}};
  for (const auto& r : refusals) {
    const WithdrawOutcome refused = Withdraw(r.amount, r.account);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, r.code) << r.amount << " " << r.account;
  }

  const WithdrawOutcome filed = Withdraw(1.0f, "me@example.com");
  ASSERT_TRUE(filed.ok && filed.data);
  // A bill status of 0 is a withdrawal still waiting; below, 3 is one paid out, and in the next
  // test 2 is one that failed.
  EXPECT_EQ(filed.data->billStatus, 0);
  EXPECT_FLOAT_EQ(filed.data->amount, 1.0f);
  // The money leaves the balance on filing, not on settlement, so it cannot be spent twice in
  // between.
  EXPECT_FLOAT_EQ(CashBalance(), 0.0f);
  EXPECT_EQ(Options().size(), 3u) << "an option usable once leaves the list";

  std::vector<WithdrawData> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].billStatus, 0);
  // Thirteen digits are a time in milliseconds, like the test clock's 1,700,000,000,000.
  EXPECT_EQ(history[0].createTime.size(), 13u);
  EXPECT_EQ(history[0].symbol, "$");
  // One second past the settle delay. The next history request must already show the result,
  // without any wait in real time.
  now += 61'000;
  history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].billStatus, 3);
  EXPECT_FALSE(Withdraw(1.0f, "me@example.com").ok);
}

TEST_P(BackendTest, AFailedPayoutIsRefunded) {
  Login();
  EarnEnvelopes(2);
  // Filing succeeds even for an account set up to fail; the failure comes when the withdrawal
  // settles.
  ASSERT_TRUE(Withdraw(1.0f, "refused@example.com").ok);
  EXPECT_FLOAT_EQ(CashBalance(), 0.0f);
  now += 61'000;
  const std::vector<WithdrawData> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].billStatus, 2);
  // Two envelopes made 1.00, filing took it to 0, and the failure brings it back in full.
  EXPECT_FLOAT_EQ(CashBalance(), 1.0f);
  EXPECT_EQ(Options().size(), 4u) << "a failed withdrawal does not use up the option";
}

// Players attach the log to support mails: the payout address shows only as its first character and domain,
// in the pipeline's request and answer lines and in the backend's own lines, whether the withdrawal is filed
// or refused.
TEST_P(BackendTest, WithdrawalsLeaveNoFullPayoutAddressInTheLog) {
  // The log level is shared by the whole process, so the old one is kept and put back after the
  // recorded part.
  const engine::log::Level level = engine::log::GetLevel();
  engine::log::SetLevel(engine::log::Level::Debug);
  sdktest::LogRecorder log;
  Login();
  EarnEnvelopes(2);
  // 3.00 is not an option, so this covers the refused path. The next call covers filing, and the
  // clock step with the history request covers settling.
  EXPECT_FALSE(Withdraw(3.0f, "player@example.com").ok);
  ASSERT_TRUE(Withdraw(1.0f, "player@example.com").ok);
  now += 61'000;
  EXPECT_EQ(History().size(), 1u);
  engine::log::SetLevel(level);

  // Finding the masked form proves that the request was logged at all; without it, the check below
  // would also pass on an empty log.
  EXPECT_TRUE(log.Has(R"("paymentAccount":"p***@example.com")")) << "the request line still names the account";
  // Searching for the part up to the @ also catches a line that shows the name but cuts off the
  // domain.
  EXPECT_FALSE(log.Has("player@"));
}

TEST_P(BackendTest, NobodySeesOrSpendsAnotherUsersAccount) {
  const auto alice = Login();
  const std::string aliceToken = VornNet::token;
  EarnEnvelopes(2);
  ASSERT_TRUE(Withdraw(1.0f, "alice@example.com").ok);
  // Leaves Alice with 2 x 0.50 - 1.00 + 0.50 = 0.50 and one withdrawal, so a mix-up of accounts
  // would show in Bob's balance, history and options.
  EarnEnvelopes(1);

  // The stored random user is what a visitor is recognised by, so a new value makes the next login
  // someone else.
  engine::Prefs::SetString(VornNet::RANDOM_USER, "another-visitorabcd");
  const auto bob = Login();
  ASSERT_TRUE(alice && bob);
  EXPECT_NE(alice->uid, bob->uid);
  EXPECT_EQ(CashBalance(), 0.0f);
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(Options().size(), 4u);
  EXPECT_FALSE(Withdraw(1.0f, "bob@example.com").ok);

  // Going back to Alice needs no new login: Bob's login replaced the client's token but did not
  // end her session.
  VornNet::token = aliceToken;
  EXPECT_FLOAT_EQ(CashBalance(), 0.5f);
  EXPECT_EQ(History().size(), 1u);
}

TEST_P(BackendTest, RequestsWithoutValidSignatureOrCredentialAreRefused) {
  Login();
  // A plain HTTP client is used because the SDK would sign and encrypt correctly by itself. Each
  // request below spoils one thing and leaves the rest valid.
  httplib::Client raw(backend->BaseUrl());
  // The key and iv must equal PPPPP and VVVVV in the test keys, or the backend could not read the
  // body and the answers could not be decrypted.
  const std::string key = "0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  const std::string body = *AESUtil::Encrypt(R"({"gameCode":"GameRedEnvelope","random":"1"})", key, iv);
  // An answer that cannot be decrypted becomes an empty object and gives -1, which matches no
  // expected code.
  auto answerCode = [&](const httplib::Result& result) {
    return nlohmann::json::parse(AESUtil::Decrypt(result->body, key, iv).value_or("{}")).value("code", -1);
  };

  auto forged = raw.Post("/api/v1/game/start", {{"Authorization", VornNet::token}, {"sign", "0000"}}, body, "text/plain");
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->status, 401);
  EXPECT_EQ(answerCode(forged), 401);
  // The signature is taken over the plain JSON, not over the encrypted body that is sent.
  const std::string sign = StringCategory::MD5(R"({"gameCode":"GameRedEnvelope","random":"1"})");
  auto stranger = raw.Post("/api/v1/game/start", {{"Authorization", "made-up"}, {"sign", sign}}, body, "text/plain");
  EXPECT_EQ(stranger->status, 401);
  // Token and signature are both good here, so the 400 comes from the body, which cannot be
  // decrypted.
  auto garbage = raw.Post("/api/v1/game/start", {{"Authorization", VornNet::token}, {"sign", sign}}, "%%%", "text/plain");
  EXPECT_EQ(garbage->status, 400);
  // The same headers with the proper body pass, which shows that the refusals above came from the
  // one part changed in each.
  auto genuine = raw.Post("/api/v1/game/start", {{"Authorization", VornNet::token}, {"sign", sign}}, body, "text/plain");
  EXPECT_EQ(genuine->status, 200);
  EXPECT_EQ(answerCode(genuine), 0);

  // This request has no body and carries no signature; the token alone decides between refusal and
  // success.
  auto pushAnonymous = raw.Get("/api/v1/fb/flash?gfbtoken=abc&tmp=");
  EXPECT_EQ(pushAnonymous->status, 401);
  auto push = raw.Get("/api/v1/fb/flash?gfbtoken=abc&tmp=", {{"Authorization", VornNet::token}});
  EXPECT_EQ(answerCode(push), 0);

  // Strategy requests carry a Basic credential of their own instead of the login token, so a wrong
  // one is put in its place.
  sdk.strategy->HeaderDict["Authorization"] = "Basic " + std::string("d3Jvbmc6Y3JlZGVudGlhbA==");
  bool ok = true;
  Wait([&](bool& done) {
    sdk.strategy->FetchStrategy("insstrategy", std::nullopt, [&](bool success, const auto&) {
      ok = success;
      done = true;
    });
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "401");
}

TEST_P(BackendTest, StrategiesComeByChannelFromTheFirstPathAndTheFallbackPath) {
  sdktest::LogRecorder log;
  std::optional<std::vector<StrategyItem>> items;
  // Clears the last result first, so a failed fetch cannot pass on the list of an earlier one. The
  // ASSERT leaves just this lambda, not the test.
  auto fetch = [&](const std::string& code, std::optional<TextMap> biz) {
    items.reset();
    Wait([&](bool& done) {
      sdk.strategy->FetchStrategy(code, biz, [&](bool ok, const auto& list) {
        EXPECT_TRUE(ok);
        items = list;
        done = true;
      });
    });
    ASSERT_TRUE(items && items->size() == 1) << code;
    EXPECT_EQ((*items)[0].business_code, code);
  };
  fetch("insstrategy", std::nullopt);
  EXPECT_EQ((*items)[0].variables[0].var_value, R"({"begin":2,"interval":1,"rate":100})");
  // No entry names Organic, so the "*" entry answers with 1.
  fetch("RewardModel", TextMap{{"channel_sea", "Organic"}});
  EXPECT_EQ((*items)[0].variables[0].var_value, "1");
  fetch("RewardModel", TextMap{{"channel_sea", "Facebook_Ads"}});
  EXPECT_EQ((*items)[0].variables[0].var_value, "0") << "a named channel wins over \"*\"";
  EXPECT_EQ((*items)[0].version_id, "2");
  // The client logs this text when a path does not have the strategy. None so far means that no
  // fetch needed the second path.
  EXPECT_EQ(log.Count("策略未配置"), 0) << "the default strategies are all on the path asked first";

  fetch("trial", std::nullopt);
  EXPECT_EQ((*items)[0].variables[0].var_value, "7");
  // Exactly one miss on the first path, and still a value: the client went on to the second path
  // by itself.
  EXPECT_EQ(log.Count(std::string(StrategyNet::API_EXPT) + " 策略未配置"), 1) << "a strategy only on \"met\" is the fallback";
}

TEST_P(BackendTest, TheDeviceIdIsStableAndCached) {
  std::optional<std::string> first;
  Wait([&](bool& done) {
    sdk.strategy->FetchODID([&](bool ok, const std::optional<std::string>& odid) {
      EXPECT_TRUE(ok);
      first = odid;
      done = true;
    });
  });
  ASSERT_TRUE(first && first->size() == 32);
  EXPECT_EQ(engine::Prefs::GetString(StrategyNet::ODID_KEY), *first);

  const size_t requests = sdk.reports.reports.size();
  bool cached = false;
  // Called without Wait on purpose: with the id stored, the callback has to run before FetchODID
  // returns.
  sdk.strategy->FetchODID([&](bool ok, const std::optional<std::string>& odid) { cached = ok && odid == first; });
  EXPECT_TRUE(cached);
  EXPECT_EQ(sdk.reports.reports.size(), requests) << "no traffic";

  // Dropping the stored id forces a new request, so the equal answer comes from the backend and
  // not from the cache.
  engine::Prefs::DeleteKey(StrategyNet::ODID_KEY);
  std::optional<std::string> again;
  Wait([&](bool& done) {
    sdk.strategy->FetchODID([&](bool, const std::optional<std::string>& odid) {
      again = odid;
      done = true;
    });
  });
  EXPECT_EQ(again, first) << "the same device gets the same id";
}

// Runs each test above once per store, so both stores are held to the same behaviour.
INSTANTIATE_TEST_SUITE_P(Stores, BackendTest, backendtest::kBothStores, backendtest::StoreName);

}  // namespace
