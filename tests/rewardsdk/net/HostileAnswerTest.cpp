/*
 * Feeds the game client oversized, endless, slow, malformed and refusing answers, and checks that
 * each request ends in a single failed callback and short log lines. The answers sit in one table,
 * and the server's only route picks an entry by the number in the request path. Paths and table
 * order therefore belong together, also for the second test, which asks for one entry by a fixed
 * number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/records/GameServerResponse.h"
#include "tests/rewardsdk/net/SdkHarness.h"

namespace {

std::string Encipher(const std::string& plain) {
  return *AESUtil::Encrypt(plain, "0123456789abcdef", "fedcba9876543210");
}

// What a service gone wrong, or someone between it and the game, may send. Whatever it is, the caller hears
// one failure, the game keeps its memory and its frame loop, and no log line grows past a few hundred bytes
// or shows a credential.
struct HostileCase {
  const char* name;
  std::function<void(httplib::Response&)> answer;
  // Long enough in all cases but one that the size limit or the parser has to end the request, not
  // the clock.
  float timeoutSeconds;
  int code;                // the failure record's code: 0 without an answer, else HTTP status or envelope code
  const char* logged;      // a part of the line that says what went wrong
  bool envelope = false;   // a refusal that parsed: the caller gets the record as the service sent it
};

// Enciphered, the refusal stays under the 1 MiB limit.
const std::string kLongMessage(600 * 1024, 'm');
// Base64 adds a third: 614400 letters become about 819200 characters, below the 1048576 allowed.
// This text must follow kLongMessage, since globals in one file are initialised in order.
const std::string kLongRefusal = R"({"code":5,"msg":")" + kLongMessage + R"("})";

const HostileCase kCases[] = {
    {"two mebibytes, declared",
     [](httplib::Response& res) { res.set_content(std::string(2 << 20, 'A'), "text/plain"); }, 10.0f, 0,
     "larger than 1048576 bytes"},
    {"an answer without end",
     [](httplib::Response& res) { nettest::AnswerWithoutEnd(res, std::string(64 * 1024, 'A')); }, 10.0f, 0,
     "larger than 1048576 bytes"},
    {"a byte every 25 ms past the time-out",
     [](httplib::Response& res) {
       // At 25 ms a byte only about twelve bytes arrive within 0.3 s. The time-out must cover the
       // whole answer; if each byte restarted it, the request would go on to succeed.
       nettest::AnswerByDrips(res, Encipher(R"({"code":0,"data":{"totalLevel":3}})"), std::chrono::milliseconds(25));
     },
     0.3f, 0, "timed out"},
    {"a float beyond a float's range",
     [](httplib::Response& res) {
       // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the text
       // parses and the conversion has to refuse it, naming the member.
       res.set_content(Encipher(R"({"code":0,"data":{"awards":[{"amount":1e39}]}})"), "text/plain");
     },
     10.0f, 200, "data.awards[0].amount"},
    {"a whole number beyond 32 bits",
     [](httplib::Response& res) {
       // 5000000000 is above 2147483647 and must be refused, not wrapped into some other level.
       res.set_content(Encipher(R"({"code":0,"data":{"totalLevel":5000000000}})"), "text/plain");
     },
     10.0f, 200, "data.totalLevel"},
    {"nearly a mebibyte that is not ciphertext",
     [](httplib::Response& res) { res.set_content(std::string(1000 * 1000, 'A'), "text/plain"); }, 10.0f, 200,
     "cannot be deciphered"},
    {"arrays nested a hundred thousand deep",
     [](httplib::Response& res) {
       // The brackets are never closed, so this is no JSON at any depth; the depth shows that
       // parsing does not exhaust the stack.
       res.set_content(Encipher(R"({"code":0,"data":{"awards":)" + std::string(100000, '[')), "text/plain");
     },
     10.0f, 200, "not JSON"},
    {"a refusal with a message of 600 KiB",
     [](httplib::Response& res) {
       res.set_content(Encipher(kLongRefusal), "text/plain");
     },
     10.0f, 5, "服务器报错", true},
    {"a token behind a long preamble",
     [](httplib::Response& res) {
       res.set_content(Encipher(R"({"code":7,"msg":")" + std::string(290, 'p') +
                                R"(","data":{"extensions":{"token":"SECRET-TOKEN"}}})"),
                       "text/plain");
     },
     10.0f, 7, "服务器报错", true},
};

class HostileAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server().Post(R"(/case/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      kCases[std::stoul(req.matches[1])].answer(res);
    });
    server.Start();
    ZTConfig::Use(sdktest::TestConfig(server.Url()));
    sdk.CreateClients();
  }
  nettest::LoopbackServer server;
  sdktest::SdkHarness sdk;
};

TEST_F(HostileAnswerTest, EachFailsItsRequestOnceWithAShortClearLogLine) {
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const HostileCase& c = kCases[i];
    SCOPED_TRACE(c.name);
    // Created anew in each pass, so the checks see only this case's lines.
    sdktest::LogRecorder log;
    sdk.game->timeoutSeconds = c.timeoutSeconds;
    int calls = 0;
    bool success = true;
    GameServerResponse record;
    sdk.game->StartRequest<GameServerResponse>(BaseRequest{}, "/case/" + std::to_string(i),
                                                [&](bool ok, GameServerResponse& r) {
                                                  ++calls;
                                                  success = ok;
                                                  record = r;
                                                });
    // The 20 seconds exceed the longest client time-out of 10, so the client's own limit ends the
    // request first.
    ASSERT_TRUE(sdk.RunUntil([&] { return calls > 0; }, 20.0));
    // A few more frames give a wrong second callback the chance to show up in the count.
    sdk.app.RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(record.code, c.code);
    if (!c.envelope) {
      EXPECT_FALSE(record.data.has_value());
    }
    EXPECT_TRUE(log.Has(c.logged));
    for (const std::string& line : log.lines()) EXPECT_LE(line.size(), 600u) << line.substr(0, 80);
    // Only the start of the token is searched for, because a line cut in the middle of it would
    // still show part of the credential.
    EXPECT_FALSE(log.Has("SECRET"));
  }
}

TEST_F(HostileAnswerTest, ARefusalKeepsItsWholeMessageForTheCaller) {
  sdktest::LogRecorder log;
  GameServerResponse record;
  bool done = false;
  // Index 7 is the refusal with the long message; a new entry placed before it in kCases would
  // shift this number.
  sdk.game->StartRequest<GameServerResponse>(BaseRequest{}, "/case/7", [&](bool, GameServerResponse& r) {
    record = r;
    done = true;
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both long texts on failure.
  EXPECT_TRUE(record.msg == kLongMessage) << "only the log line is cut; the caller got " << record.msg.size()
                                         << " bytes";
  // The logged size is that of the deciphered text, 614419 bytes, not that of the body on the
  // wire.
  EXPECT_TRUE(log.Has("(" + std::to_string(kLongRefusal.size()) + " bytes)"));
}

}  // namespace
