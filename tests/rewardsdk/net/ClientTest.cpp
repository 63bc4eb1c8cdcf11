/*
 * Runs the account, game and strategy clients against a loopback HTTP server and checks both what
 * they send and what their callbacks receive. A fixture test registers its routes through
 * StartWith, starts a request and then drives frames with RunUntil until the callback has run. The
 * route handlers run on the server's threads, so what they see reaches the test body through a
 * Handoff or an atomic. Login token, device id and visitor id live in statics and preferences
 * outside the clients, which is why some tests set or clear them by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>

#include "engine/prefs/Prefs.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/records/StrategyListData.h"
#include "rewardsdk/wire/records/StrategyResponse.h"
#include "tests/rewardsdk/net/SdkHarness.h"

namespace {

using nettest::Handoff;
using sdktest::SdkHarness;

constexpr const char* kStrategyKey = "a8848bf5";  // openssl md5 over the test secret and salt, first 8 digits

// Plays the service's side of the cipher, so the two 16-character texts must match the ones the
// clients are configured with. DecipheredBody has to use the same pair.
std::string Encipher(const std::string& plain) {
  return *AESUtil::Encrypt(plain, "0123456789abcdef", "fedcba9876543210");
}
// A body that cannot be deciphered becomes JSON null, so the handler never reads an empty
// optional.
nlohmann::json DecipheredBody(const httplib::Request& req) {
  return nlohmann::json::parse(AESUtil::Decrypt(req.body, "0123456789abcdef", "fedcba9876543210").value_or("null"));
}
// The data record inside a strategy envelope, after checking the envelope's signature.
nlohmann::ordered_json StrategyRecord(const httplib::Request& req) {
  // The signature covers the ciphertext, not the plain record: it is the MD5 of the data text
  // followed by the hex MD5 of the secret. The record is parsed as ordered JSON to keep its
  // members in the order they were sent, which a later comparison of dumped text relies on.
  const auto envelope = nlohmann::json::parse(req.body);
  const std::string data = envelope["data"];
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(envelope["sign"], DESUtil::Md5Hex(data + DESUtil::Md5Hex("test-secret-0123")));
  return nlohmann::ordered_json::parse(DESUtil::Decrypt(data, kStrategyKey).value_or("null"));
}
// Pastes the data between quotes without escaping, so it must hold no quote or backslash. The list
// sits two levels down, in data.data.
std::string StrategyAnswerWithData(const std::string& data) {
  return R"({"code":0,"msg":"ok","data":{"data":")" + data + R"(","sign":"x","handle_type":3}})";
}
// Enciphers the list with the key the client is expected to derive, giving an answer it can read.
std::string StrategyAnswer(const std::string& listJson) {
  return StrategyAnswerWithData(*DESUtil::Encrypt(listJson, kStrategyKey));
}

class ClientTest : public ::testing::Test {
 protected:
  // Routes go in before the server starts, so no handler is added while its threads are looking
  // routes up. The configuration is in place before the clients are created, so whatever they read
  // during creation already comes from the test.
  void StartWith(const std::function<void(httplib::Server&)>& routes) {
    routes(server.server());
    server.Start();
    ZTConfig::Use(sdktest::TestConfig(server.Url()));
    sdk.CreateClients();
  }
  // The outcome of one strategy request; `answered` is false when no answer came.
  struct Fetched {
    bool answered = false;
    bool success = false;
    // An empty optional means no list was handed over; a present but empty vector is a strategy
    // without items.
    std::optional<std::vector<StrategyItem>> items;
  };
  // Turns the asynchronous call into a blocking one by running frames until the callback has fired
  // or RunUntil gives up. Callers check answered first, because the other two fields keep their
  // defaults when no answer came.
  Fetched FetchStrategy(const std::string& code, const std::optional<TextMap>& bizData = std::nullopt) {
    Fetched fetched;
    bool done = false;
    sdk.strategy->FetchStrategy(code, bizData, [&](bool ok, const auto& list) {
      fetched.success = ok;
      fetched.items = list;
      done = true;
    });
    fetched.answered = sdk.RunUntil([&] { return done; });
    return fetched;
  }
  // Members are destroyed in reverse order, so the SDK goes before the server it talks to.
  nettest::LoopbackServer server;
  SdkHarness sdk;
};

TEST_F(ClientTest, DesktopLoginUsesAStoredHighEntropyVisitorId) {
  Handoff<std::vector<nlohmann::json>> bodies;
  StartWith([&](httplib::Server& s) {
    s.Post(VornNet::API_LOGIN, [&](const httplib::Request& req, httplib::Response& res) {
      bodies.Update([&](auto& list) { list.push_back(DecipheredBody(req)); });
      // The answer holds two different uk values, one beside the token and one inside userInfo.
      // The check at the end expects the outer one, "fresh", to win in the user record given to
      // the caller.
      res.set_content(Encipher(R"({"code":0,"data":{"token":"tk","uk":"fresh","userInfo":{"uid":"7","uk":"old"}}})"),
                      "text/plain");
    });
  });
  std::vector<std::optional<UserInfo>> users;
  // The second login starts only after the first has ended, so it must find the visitor id the
  // first one stored. Both bodies are compared with that single stored id below.
  for (int i = 0; i < 2; ++i) {
    sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& user) {
      EXPECT_TRUE(ok);
      users.push_back(user);
    });
    ASSERT_TRUE(sdk.RunUntil([&] { return users.size() == static_cast<size_t>(i + 1); }));
  }
  const std::string stored = engine::Prefs::GetString(VornNet::RANDOM_USER);
  // The stored id is 32 hex digits plus "abcd", 36 characters in all. "cdef" is added only when it
  // is sent, so idfa has 40 characters and the stored text stays unchanged.
  EXPECT_TRUE(std::regex_match(stored, std::regex("[0-9a-f]{32}abcd"))) << stored;
  for (const auto& body : bodies.Get()) {
    EXPECT_EQ(body["idfa"], stored + "cdef");
    EXPECT_EQ(body["appkey"], "test-app");
    EXPECT_EQ(body["country"], "US");
    // On desktop these members are expected in the body with the value null, not left out:
    // operator[] on a const json needs the key to exist.
    EXPECT_TRUE(body["gaid"].is_null() && body["aid"].is_null() && body["platform"].is_null());
    EXPECT_TRUE(std::regex_match(body["timezone"].get<std::string>(), std::regex(R"(GMT[+-]\d\d:\d\d)")));
  }
  EXPECT_EQ(VornNet::token, "tk");
  ASSERT_TRUE(users[0].has_value());
  EXPECT_EQ(users[0]->uk, "fresh");
}

TEST_F(ClientTest, AnAlreadyStoredVisitorIdIsUsedAsItIs) {
  Handoff<std::string> idfa;
  StartWith([&](httplib::Server& s) {
    s.Post(VornNet::API_LOGIN, [&](const httplib::Request& req, httplib::Response& res) {
      idfa.Set(DecipheredBody(req)["idfa"]);
      res.set_content(Encipher(R"({"code":1})"), "text/plain");
    });
  });
  // Must be stored before Login runs. The text is much shorter than a generated id, so the test
  // also shows that a stored id is not replaced for its form; "123456abcd" goes out as
  // "123456abcdcdef".
  engine::Prefs::SetString(VornNet::RANDOM_USER, "123456abcd");
  bool done = false;
  sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>& user) {
    done = true;
    EXPECT_FALSE(ok);
    EXPECT_FALSE(user.has_value());
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  EXPECT_EQ(idfa.Get(), "123456abcdcdef");
  // The envelope code 1 refuses the login, and a refused login must leave no token behind.
  EXPECT_EQ(VornNet::token, "");
}

TEST_F(ClientTest, AndroidLoginSendsDeviceIdsAndNoIdfa) {
  struct Seen {
    nlohmann::json body;
    std::string headerAid;
    // Starts as true, so the later EXPECT_FALSE can pass only if the handler really looked at a
    // request.
    bool hasIdfaHeader = true;
  };
  Handoff<Seen> seen;
  StartWith([&](httplib::Server& s) {
    s.Post(VornNet::API_LOGIN, [&](const httplib::Request& req, httplib::Response& res) {
      seen.Set({DecipheredBody(req), req.get_header_value("aid"), req.has_header("idfa")});
      res.set_content(Encipher(R"({"code":0})"), "text/plain");
    });
  });
  // StartWith has already created the clients under the desktop platform, with desktop headers.
  // The platform and the device ids are therefore changed first, then the old headers are dropped
  // and Init builds them anew; Init before these changes would miss the Android id expected in the
  // aid header.
  DeviceUtil::SetPlatform(RuntimePlatform::Android);
  sdk.device.info.aid = "android-1";
  sdk.device.info.gaid = "gaid-1";
  sdk.vorn->HeaderDict.clear();
  sdk.vorn->Init();
  bool done = false;
  // Starts as true so that the expected false has to come from the callback.
  bool success = true;
  sdk.vorn->Login([&](bool ok, const std::optional<UserInfo>&) {
    success = ok;
    done = true;
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  const Seen login = seen.Get();
  EXPECT_EQ(login.body["aid"], "android-1");
  EXPECT_EQ(login.body["gaid"], "gaid-1");
  EXPECT_TRUE(login.body["idfa"].is_null() && login.body["platform"].is_null());
  EXPECT_EQ(login.headerAid, "android-1");
  EXPECT_FALSE(login.hasIdfaHeader);
  EXPECT_FALSE(success) << "a login answer without a user record is no login";
  // With the device's own ids in use, no random visitor id may be generated and stored.
  EXPECT_FALSE(engine::Prefs::HasKey(VornNet::RANDOM_USER));
}

TEST(VornNetTimezoneTest, OffsetsAreWrittenAsSignedHoursAndMinutes) {
  // The input is the offset from GMT in minutes. 345 is 5 * 60 + 45 and gives +05:45. -210 is -(3
  // * 60 + 30) and must give -03:30, so the sign is written once and neither the hours nor the
  // minutes may carry their own minus.
  const std::pair<int, const char*> cases[] = {
      {480, "GMT+08:00"}, {-210, "GMT-03:30"}, {0, "GMT+00:00"}, {345, "GMT+05:45"}, {-720, "GMT-12:00"}};
  for (const auto& [minutes, text] : cases) EXPECT_EQ(VornNet::FormatTimezone(minutes), text);
}

TEST_F(ClientTest, AccountAnswersReachTheirCallbacks) {
  StartWith([&](httplib::Server& s) {
    s.Get("/api/v1/account", [&](const httplib::Request&, httplib::Response& res) {
      // An empty list has to reach the caller as a present, empty vector and not as missing data.
      res.set_content(Encipher(R"({"code":0,"data":{"list":[]}})"), "text/plain");
    });
    s.Post(VornNet::API_WITHDRAW, [&](const httplib::Request&, httplib::Response& res) {
      // A refusal that still carries data: the callback must hear failure and yet receive the
      // record, so the caller can tell which withdrawal was refused.
      res.set_content(Encipher(R"({"code":1001,"msg":"low","data":{"id":"w1","billStatus":4}})"), "text/plain");
    });
  });
  std::optional<std::vector<BalanceInfo>> balances;
  bool balanceOk = false;
  std::optional<WithdrawResultData> refused;
  bool withdrawOk = true;
  int calls = 0;
  // Both requests are started before any frame runs, so their answers may come in either order.
  // The shared counter waits for both and does not assume which is first.
  sdk.vorn->FetchBalance([&](bool ok, const std::optional<std::vector<BalanceInfo>>& list) {
    balanceOk = ok;
    balances = list;
    ++calls;
  });
  sdk.vorn->RequestWithdraw(8, "PayPal", "a@b.co", 10.0f, [&](bool ok, const std::optional<WithdrawResultData>& d) {
    withdrawOk = ok;
    refused = d;
    ++calls;
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return calls == 2; }));
  EXPECT_TRUE(balanceOk);
  ASSERT_TRUE(balances.has_value());
  EXPECT_TRUE(balances->empty());
  EXPECT_FALSE(withdrawOk);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->id, "w1");
}

TEST_F(ClientTest, GameRequestsCarryDeviceFactsAndAdStatistics) {
  Handoff<std::vector<nlohmann::json>> statsSeen;  // the three statistics arrive at once
  Handoff<nlohmann::json> infoSeen;
  StartWith([&](httplib::Server& s) {
    s.Post(GameNet::API_GAME_AD, [&](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json body = DecipheredBody(req);
      statsSeen.Update([&](auto& list) { list.push_back(std::move(body)); });
      res.set_content(Encipher(R"({"code":0})"), "text/plain");
    });
    s.Post(GameNet::API_GAME_INFO, [&](const httplib::Request& req, httplib::Response& res) {
      infoSeen.Set(DecipheredBody(req));
      res.set_content(Encipher(R"({"code":0})"), "text/plain");
    });
  });
  // Set before the request starts, so these values can be found again in the bizAction part of the
  // body.
  sdk.device.info.channel = "Organic";
  sdk.device.info.is_root = true;
  // Type 0 must be counted as a video, type 1 as an interstitial and type 2 as neither, which is
  // what the expected table below spells out.
  for (int adType : {0, 1, 2}) sdk.game->StatAd(GameNet::GAME_CODE_RED, adType);
  bool done = false;
  // Starts with a value, so finding none at the end proves that the callback replaced it.
  std::optional<GameData> data = GameData{};
  sdk.game->FetchGameInfo(GameNet::GAME_CODE_RED, [&](bool ok, const std::optional<GameData>& d) {
    EXPECT_TRUE(ok);
    data = d;
    done = true;
  });
  // StatAd takes no callback here, so its requests can be awaited only by counting what the server
  // has received.
  ASSERT_TRUE(sdk.RunUntil([&] { return done && statsSeen.Get().size() == 3; }));
  std::vector<nlohmann::json> stats = statsSeen.Get();
  const nlohmann::json info = infoSeen.Get();
  struct Expected {
    int video;
    int interstitial;
  } expected[] = {{1, 0}, {0, 1}, {0, 0}};
  // The statistics may arrive in any order. Video weighs 2 and interstitial 1, so the three bodies
  // score 2, 1 and 0, and sorting from high to low puts them in the order of the expected table.
  std::sort(stats.begin(), stats.end(), [](const auto& a, const auto& b) {
    return a["stat"]["video"].template get<int>() * 2 + a["stat"]["interstitial"].template get<int>() >
           b["stat"]["video"].template get<int>() * 2 + b["stat"]["interstitial"].template get<int>();
  });
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stats[i]["stat"]["video"], expected[i].video);
    EXPECT_EQ(stats[i]["stat"]["interstitial"], expected[i].interstitial);
    EXPECT_EQ(stats[i]["stat"]["statType"], 1);
  }
  EXPECT_TRUE(info["extensions"].is_null());
  EXPECT_TRUE(info["stat"].is_null());
  EXPECT_EQ(info["cachedVideo"], 1);
  EXPECT_EQ(info["cachedInterstitial"], 2);
  EXPECT_EQ(info["bizAction"]["channel"], "Organic");
  EXPECT_EQ(info["bizAction"]["is_root"], true);
  EXPECT_EQ(info["bizAction"]["productversioncode"], "1");
  // A success without data: the ads handler hears "none", the caller success and none.
  EXPECT_FALSE(data.has_value());
  EXPECT_EQ(sdk.device.handledAds, (std::vector<std::string>{"GameRedEnvelope:none"}));
}

TEST_F(ClientTest, StrategyClientAuthenticatesWithTheAppCredential) {
  Handoff<std::string> authorizationSeen;
  Handoff<nlohmann::ordered_json> recordSeen;
  StartWith([&](httplib::Server& s) {
    s.Post(StrategyNet::API_EXPT, [&](const httplib::Request& req, httplib::Response& res) {
      authorizationSeen.Set(req.get_header_value("Authorization"));
      recordSeen.Set(StrategyRecord(req));
      res.set_content(StrategyAnswer(R"({"items":[]})"), "application/json");
    });
  });
  // The client has to work out this key from its configuration. The helpers of this test use the
  // constant, so a different key would make every strategy record unreadable on both sides.
  EXPECT_EQ(sdk.strategy->ppppp, kStrategyKey);
  // A login token is present on purpose: the Authorization header checked below must carry the
  // app's credential and not this token.
  VornNet::token = "login-token";
  bool done = false;
  sdk.strategy->FetchStrategy("insstrategy", std::nullopt, [&](bool ok, const auto& items) {
    EXPECT_TRUE(ok);
    EXPECT_TRUE(items && items->empty());
    done = true;
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  EXPECT_EQ(authorizationSeen.Get(), "Basic dGVzdC1hcHA6dGVzdC1zZWNyZXQtMDEyMw==");
  const nlohmann::ordered_json record = recordSeen.Get();
  EXPECT_EQ(record["business_codes"], "insstrategy");
  EXPECT_EQ(record["platform"], "2");
  EXPECT_EQ(record["idfa_id"], "234324-sfad-34234");
  EXPECT_TRUE(record["android_id"].is_null() && record["user_id"].is_null() && record["brand"].is_null());
  EXPECT_EQ(record["app_secret"], "test-secret-0123");
  EXPECT_EQ(record["sdk_version_name"], "2.2.0");
  // Compared as dumped text, so the order of the members is fixed as well as their values. It also
  // pins that the flags are the texts "True" or "False" and not JSON booleans.
  EXPECT_EQ(record["biz_action"].dump(),
            R"({"productversioncode":"1","productversionname":")" + DeviceUtil::VersionName() +
                R"(","is_vpn":"False","is_root":"False","is_agency":"False","is_debug":"False","white_list":"234324-sfad-34234"})");
}

TEST_F(ClientTest, StrategyFallsBackFromExptToMetAndCleansValues) {
  Handoff<std::string> exptData;
  Handoff<std::string> metData;
  StartWith([&](httplib::Server& s) {
    s.Post(StrategyNet::API_EXPT, [&](const httplib::Request& req, httplib::Response& res) {
      exptData.Set(nlohmann::json::parse(req.body)["data"]);
      // A failing status without a body is enough to send the client on to the second path.
      res.status = 500;
    });
    s.Post(StrategyNet::API_MET, [&](const httplib::Request& req, httplib::Response& res) {
      metData.Set(nlohmann::json::parse(req.body)["data"]);
      res.set_content(StrategyAnswer(R"({"items":[{"business_code":"4","variables":[)"
                                     R"({"var_key":"4","var_value":"\"1\""},{"var_key":"b","var_value":"a\\b\\c"}]}]})"),
                      "application/json");
    });
  });
  const Fetched fetched = FetchStrategy("4");
  ASSERT_TRUE(fetched.answered);
  EXPECT_TRUE(fetched.success);
  EXPECT_EQ(exptData.Get(), metData.Get()) << "the fallback sends the same envelope";
  const auto& items = fetched.items;
  ASSERT_TRUE(items && items->size() == 1 && (*items)[0].variables.size() == 2);
  // Cleaning happens after JSON unescaping. The first value arrives as 1 inside a pair of quotes
  // and loses the quotes; the second arrives as a\b\c and loses the backslashes, leaving abc.
  EXPECT_EQ((*items)[0].variables[0].var_value, "1");
  EXPECT_EQ((*items)[0].variables[1].var_value, "abc");
}

// Strategy data the first path sends but nobody can read is no strategy: the second path is asked.
TEST_F(ClientTest, StrategyDataThatCannotBeReadFallsBackToTheSecondPath) {
  struct Case {
    const char* name;
    std::string exptData;
  };
  // Each entry gets one stage further than the one before it: Base64 decoding, deciphering, JSON
  // parsing, then the shape of the record. A failure at any of them must lead to the same
  // fallback.
  const Case cases[] = {
      {"not Base64", "%%%not-base64%%%"},
      {"Base64 but not DES ciphertext", "QUJD"},
      {"ciphertext of text that is not JSON", *DESUtil::Encrypt("items: none", kStrategyKey)},
      {"ciphertext of JSON of the wrong shape", *DESUtil::Encrypt(R"({"items":5})", kStrategyKey)},
  };
  Handoff<std::string> exptAnswer;
  // Raised on a server thread and read on the test's thread, hence atomic.
  std::atomic<int> metHits = 0;
  StartWith([&](httplib::Server& s) {
    s.Post(StrategyNet::API_EXPT, [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(StrategyAnswerWithData(exptAnswer.Get()), "application/json");
    });
    s.Post(StrategyNet::API_MET, [&](const httplib::Request&, httplib::Response& res) {
      ++metHits;
      res.set_content(StrategyAnswer(R"({"items":[{"business_code":"insstrategy","variables":[]}]})"),
                      "application/json");
    });
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler fetches the current text at each request, so one server and one route serve all
    // cases. The text has to be set before the request starts.
    exptAnswer.Set(c.exptData);
    const int hitsBefore = metHits;
    const Fetched fetched = FetchStrategy("insstrategy");
    ASSERT_TRUE(fetched.answered);
    // A difference, because the counter runs on across the cases; exactly one call means the
    // second path is asked once and not retried.
    EXPECT_EQ(metHits - hitsBefore, 1);
    EXPECT_TRUE(fetched.success);
    ASSERT_TRUE(fetched.items && fetched.items->size() == 1);
    EXPECT_EQ((*fetched.items)[0].business_code, "insstrategy");
  }
}

TEST_F(ClientTest, StrategyWithoutDataOnBothPathsFailsAfterTwoErrorLines) {
  std::atomic<int> hits = 0;
  StartWith([&](httplib::Server& s) {
    // Both paths answer code 0 without a data member. Such an answer counts as a failure of that
    // path, and after the second one nothing is left to try, so two hits are the whole traffic.
    for (const char* api : {StrategyNet::API_EXPT, StrategyNet::API_MET})
      s.Post(api, [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(R"({"code":0,"msg":"ok"})", "application/json");
      });
  });
  sdktest::LogRecorder log;
  const Fetched fetched = FetchStrategy("RewardModel", TextMap{{"channel_sea", "Organic"}});
  ASSERT_TRUE(fetched.answered);
  EXPECT_FALSE(fetched.success);
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(log.Count(" 策略未配置"), 2);
  // The count of two alone could come from one path reported twice; these checks tie one line to
  // each path.
  EXPECT_TRUE(log.Has(std::string(StrategyNet::API_EXPT) + " 策略未配置"));
  EXPECT_TRUE(log.Has(std::string(StrategyNet::API_MET) + " 策略未配置"));
}

TEST_F(ClientTest, BusinessDataStaysForLaterRequestsAndTheDeviceIdIsCached) {
  Handoff<std::vector<nlohmann::ordered_json>> records;
  Handoff<std::string> odidHeader;
  StartWith([&](httplib::Server& s) {
    s.Post(StrategyNet::API_EXPT, [&](const httplib::Request& req, httplib::Response& res) {
      records.Update([&](auto& list) { list.push_back(StrategyRecord(req)); });
      odidHeader.Set(req.get_header_value("odid"));
      res.set_content(StrategyAnswer(R"({"items":[]})"), "application/json");
    });
    s.Post(StrategyNet::API_ODID, [&](const httplib::Request& req, httplib::Response& res) {
      records.Update([&](auto& list) { list.push_back(StrategyRecord(req)); });
      const std::string data = *DESUtil::Encrypt(R"({"odid":"od-42"})", kStrategyKey);
      // Here the ciphertext is the data member itself, not nested one level deeper as in a
      // strategy answer.
      res.set_content(R"({"code":0,"data":")" + data + R"("})", "application/json");
    });
  });
  int done = 0;
  // The business data is handed over with this request only. The id request and the last strategy
  // request pass none, yet both records must still contain channel_sea.
  sdk.strategy->FetchStrategy("RewardModel", TextMap{{"channel_sea", "Organic"}}, [&](bool, const auto&) { ++done; });
  ASSERT_TRUE(sdk.RunUntil([&] { return done == 1; }));
  std::optional<std::string> odid;
  sdk.strategy->FetchODID([&](bool ok, const std::optional<std::string>& id) {
    EXPECT_TRUE(ok);
    odid = id;
    ++done;
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done == 2; }));
  EXPECT_EQ(odid, "od-42");
  EXPECT_EQ(StrategyNet::ODID, "od-42");
  EXPECT_EQ(engine::Prefs::GetString(StrategyNet::ODID_KEY), "od-42");
  ASSERT_EQ(records.Get().size(), 2u);
  EXPECT_EQ(records.Get()[1]["biz_action"]["channel_sea"], "Organic");

  // Cached: answered at once, without traffic, and the id is set only after the callback.
  StrategyNet::ODID.clear();
  std::string seenInCallback = "unset";
  bool cachedOk = false;
  // No frame is run between this call and the checks after it, so the callback must already have
  // happened inside FetchODID.
  sdk.strategy->FetchODID([&](bool ok, const std::optional<std::string>& id) {
    cachedOk = ok && id == "od-42";
    seenInCallback = StrategyNet::ODID;
  });
  EXPECT_TRUE(cachedOk);
  EXPECT_EQ(seenInCallback, "");
  EXPECT_EQ(StrategyNet::ODID, "od-42");
  // Still the two records from before, so the cached answer caused no request.
  EXPECT_EQ(records.Get().size(), 2u);

  sdk.strategy->FetchStrategy("insstrategy", std::nullopt, [&](bool, const auto&) { ++done; });
  ASSERT_TRUE(sdk.RunUntil([&] { return done == 3; }));
  // The header of this third request shows that the id taken from the cache is used for later
  // traffic too.
  EXPECT_EQ(odidHeader.Get(), "od-42");
  EXPECT_EQ(records.Get().back()["biz_action"]["channel_sea"], "Organic");
}

TEST(StrategyNetTest, OsDescriptionIsCutToFit) {
  // The expected texts fit one rule: drop the last character, then keep at most 30. Lengths 31, 32
  // and 40 all give 30, the 7 characters of "Linux 6" give 6, and an empty text stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(31, 'a'), std::string(30, 'a')},
      {std::string(32, 'b'), std::string(30, 'b')},
      {std::string(40, 'c'), std::string(30, 'c')},
      {"Linux 6", "Linux "},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StrategyNet::CutOsVersion(in), out) << in;
}

}  // namespace
