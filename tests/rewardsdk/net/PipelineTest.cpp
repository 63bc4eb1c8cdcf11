/*
 * Follows single requests through the whole path: building, enciphering and signing, the headers,
 * transport, deciphering, parsing, and finally the callback and the report. A handler records what
 * arrives and passes it through a Handoff, while the test runs frames until the outcome is there.
 * Failures are checked as closely as successes, since every request given a callback has to end in
 * it. The last part covers what the log may show of credentials and the order of the headers on
 * the wire.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "rewardsdk/net/CredentialMask.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/records/LoginResponse.h"
#include "tests/rewardsdk/net/SdkHarness.h"

namespace {

using nettest::Handoff;
using sdktest::SdkHarness;

std::string Encipher(const std::string& plain) {
  return *AESUtil::Encrypt(plain, "0123456789abcdef", "fedcba9876543210");
}
// The fallback text makes a body that is no ciphertext show up readably in a failed comparison.
std::string Decipher(const std::string& text) {
  return AESUtil::Decrypt(text, "0123456789abcdef", "fedcba9876543210").value_or("<not ciphertext>");
}

// called separates a request that failed from one whose callback never ran.
struct Outcome {
  bool called = false;
  bool success = false;
  BaseResponse record;
};

class PipelineTest : public ::testing::Test {
 protected:
  // Leaves the server unstarted: a test adds its routes first and then calls Start(). The server's
  // address can already be used for the configuration here.
  void SetUp() override {
    ZTConfig::Use(sdktest::TestConfig(server.Url()));
    sdk.CreateClients();
  }
  // A template so that the account and the game client can share it. It blocks by running frames
  // until the callback has filled the outcome, which makes the reference capture of the local
  // valid for that time.
  template <class Client>
  Outcome Post(Client* client, const std::string& api) {
    Outcome outcome;
    BaseRequest record;
    client->template StartRequest<BaseResponse>(record, api, [&](bool success, BaseResponse& response) {
      outcome = {true, success, response};
    });
    EXPECT_TRUE(sdk.RunUntil([&] { return outcome.called; }));
    return outcome;
  }

  nettest::LoopbackServer server;
  SdkHarness sdk;
};

TEST_F(PipelineTest, GetSendsTheEncipheredPlainQueryAndSignsIt) {
  Handoff<std::string> cdataSeen;
  Handoff<std::string> signSeen;
  server.server().Get("/q", [&](const httplib::Request& req, httplib::Response& res) {
    cdataSeen.Set(req.get_param_value("cdata"));
    signSeen.Set(req.get_header_value("sign"));
    res.set_content(Encipher(R"({"code":0,"msg":"ok"})"), "text/plain");
  });
  server.Start();
  BaseRequest record;
  // A fixed value in place of a varying one, so that the exact query text and its signature can be
  // predicted.
  record.random = "31337";
  bool success = false;
  sdk.vorn->StartRequest<BaseResponse>(record, "/q?cdata=", [&](bool ok, BaseResponse&) { success = ok; }, "GET");
  ASSERT_TRUE(sdk.RunUntil([&] { return success; }));
  const std::string cdata = cdataSeen.Get();
  // The plain query ends in "&", and that character is part of both the enciphered text and the
  // signed text. The cipher text is made URL-safe before sending, so it has to be turned back
  // first.
  EXPECT_EQ(Decipher(StringCategory::FromURLSafe(cdata).value_or("")), "random=31337&");
  // Padding characters must be gone, because "=" has a meaning of its own in a query.
  EXPECT_EQ(cdata.find('='), std::string::npos);
  EXPECT_EQ(signSeen.Get(), StringCategory::MD5("random=31337&"));
  ASSERT_EQ(sdk.reports.reports.size(), 1u);
  const auto& report = sdk.reports.reports[0];
  // The reported address stops at "cdata=", so the enciphered query is not part of it.
  EXPECT_EQ(report.at("url_adress"), server.Url() + "/q?cdata=");
  EXPECT_EQ(report.at("status_result"), "1");
  EXPECT_EQ(report.at("response_code"), "0");
  EXPECT_TRUE(report.count("response_time"));
}

TEST_F(PipelineTest, PostSendsTheEncipheredJsonAndSignsThePlainText) {
  Handoff<std::string> bodySeen;
  Handoff<std::string> signSeen;
  server.server().Post("/p", [&](const httplib::Request& req, httplib::Response& res) {
    bodySeen.Set(Decipher(req.body));
    signSeen.Set(req.get_header_value("sign"));
    res.set_content(R"({"code":0})", "application/json");  // plain JSON is accepted by the account service
  });
  server.Start();
  const Outcome outcome = Post(sdk.vorn, "/p");
  EXPECT_TRUE(outcome.success);
  const std::string body = bodySeen.Get();
  // The random value differs from run to run, so only the start of the body is compared. The
  // signature is then computed from the body that really arrived.
  EXPECT_EQ(body.rfind(R"({"random":")", 0), 0u) << body;
  EXPECT_EQ(signSeen.Get(), StringCategory::MD5(body));
}

TEST_F(PipelineTest, PushTokenGoesOutVerbatimButPercentEncodedWithoutBodyOrSignature) {
  struct Seen {
    bool hit = false;
    std::string token;
    bool hasInjected = true;
    // A text no request would carry, so the empty signature expected below shows that the handler
    // ran and found no such header.
    std::string sign = "unset";
    std::string target;
  };
  Handoff<Seen> seen;
  server.server().Get("/api/v1/fb/flash", [&](const httplib::Request& req, httplib::Response& res) {
    seen.Set({true, req.get_param_value("gfbtoken"), req.has_param("admin"), req.get_header_value("sign"), req.target});
    res.set_content(Encipher(R"({"code":0})"), "text/plain");
  });
  server.Start();
  // Unencoded, "&admin=1" would become a parameter of its own. Encoded, ":" turns into %3A, "&"
  // into %26 and "=" into %3D, and the server decodes the whole token back into one value.
  sdk.vorn->UpdateFirebaseToken("tok:1&admin=1");
  // There is no callback to wait for, so the wait covers both ends: the request seen by the server
  // and the report written after it.
  ASSERT_TRUE(sdk.RunUntil([&] { return seen.Get().hit && !sdk.reports.reports.empty(); }));
  const Seen request = seen.Get();
  EXPECT_EQ(request.target, "/api/v1/fb/flash?gfbtoken=tok%3A1%26admin%3D1&tmp=");
  EXPECT_EQ(request.token, "tok:1&admin=1");
  EXPECT_FALSE(request.hasInjected);
  EXPECT_EQ(request.sign, "");
  // Nobody waits for the answer: it is neither deciphered nor parsed.
  const auto& report = sdk.reports.reports[0];
  // Exactly the address and the time: without a parsed answer there is no code, message or result
  // to report.
  EXPECT_EQ(report.size(), 2u);
  EXPECT_TRUE(report.count("url_adress") && report.count("response_time"));
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
  bool gameClient;  // GameNet deciphers every answer; VornNet accepts plain JSON
  int expectedCode;
  std::string expectedMsg;
};

// Read by the server's threads, so it lives until after the server has stopped.
const std::string kDeciphered = R"({"code":7,"msg":"server broke"})";
// The expected code is the HTTP status unless a status of 200 brings an envelope that can be read,
// whose own code then counts. HTTP 500 with an envelope of code 7 therefore gives 500 and the
// whole deciphered text as message, while status 200 with code 5 gives 5 and "no". The message is
// the deciphered text where deciphering works, else the raw body.
const FailureCase kFailureCases[] = {
    {"http 500, empty body", 500, "", false, 500, ""},
    {"http 500, Base64 body", 500, Encipher(kDeciphered), false, 500, kDeciphered},
    {"envelope code 5", 200, Encipher(R"({"code":5,"msg":"no","data":null})"), false, 5, "no"},
    {"not Base64, game service", 200, "<html>proxy</html>", true, 200, "<html>proxy</html>"},
    {"JSON that does not parse", 200, Encipher("{\"code\":0,"), false, 200, "{\"code\":0,"},
    {"plain text, account service", 200, "oops, no JSON", false, 200, "oops, no JSON"},
    {"wrong member kind", 200, Encipher(R"({"code":"zero"})"), true, 200, R"({"code":"zero"})"},
};

TEST_F(PipelineTest, EveryFailureReachesTheCallback) {
  // Counts along with the loop, so the path names the table entry the handler has to play.
  int next = 0;
  server.server().Post(R"(/case/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    const FailureCase& c = kFailureCases[std::stoi(req.matches[1])];
    res.status = c.status;
    res.set_content(c.body, "text/plain");
  });
  server.Start();
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the size of one below means one report per request.
    sdk.reports.reports.clear();
    const std::string api = "/case/" + std::to_string(next++);
    const Outcome outcome = c.gameClient ? Post(sdk.game, api) : Post(sdk.vorn, api);
    EXPECT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.record.code, c.expectedCode);
    EXPECT_EQ(outcome.record.msg, c.expectedMsg);
    ASSERT_EQ(sdk.reports.reports.size(), 1u);
    EXPECT_EQ(sdk.reports.reports[0].at("status_result"), "0");
    // The report must carry the same code and message as the callback.
    EXPECT_EQ(sdk.reports.reports[0].at("response_code"), std::to_string(c.expectedCode));
    EXPECT_EQ(sdk.reports.reports[0].at("status_msg"), c.expectedMsg);
  }
}

TEST_F(PipelineTest, TransportFailuresGiveCodeZero) {
  server.server().Post("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // Keeps the handler from answering while the client's 0.3 s run out.
    server.Hold();
    res.set_content("late", "text/plain");
  });
  server.Start();
  sdk.vorn->timeoutSeconds = 0.3f;
  const Outcome timedOut = Post(sdk.vorn, "/slow");
  EXPECT_TRUE(timedOut.called);
  EXPECT_FALSE(timedOut.success);
  EXPECT_EQ(timedOut.record.code, 0);

  // The clients exist already, so this also shows that the address is read when a request starts.
  // Nothing listens on the closed port, and the connection is refused.
  ZTConfig::Use(sdktest::TestConfig("http://127.0.0.1:" + std::to_string(nettest::ClosedPort())));
  const Outcome refused = Post(sdk.vorn, "/anything");
  EXPECT_TRUE(refused.called);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.record.code, 0);
  // The report of the timed-out request is still in the list, so the last entry is the one to look
  // at.
  EXPECT_EQ(sdk.reports.reports.back().at("response_code"), "0");
}

// A run in lockstep waits for the answer at the start of the next frame; the SDK's time-out still ends the
// request there as a failure with code 0, its log lines and its report.
TEST(PipelineLockstepTest, ATimeOutFailsTheRequestInTheNextFrameWithCodeZero) {
  nettest::LoopbackServer server;
  server.server().Post("/slow", [&](const httplib::Request&, httplib::Response& res) {
    server.Hold();
    res.set_content("late", "text/plain");
  });
  server.Start();
  engine::AppConfig config;
  // The harness needs this setting when it is constructed, which is why this test builds its own
  // server and SDK and does not use the fixture.
  config.lockstepNetwork = true;
  SdkHarness sdk(config);
  ZTConfig::Use(sdktest::TestConfig(server.Url()));
  sdk.CreateClients();
  sdk.vorn->timeoutSeconds = 0.3f;
  sdktest::LogRecorder log;
  Outcome outcome;
  sdk.vorn->StartRequest<BaseResponse>(BaseRequest{}, "/slow", [&](bool success, BaseResponse& response) {
    outcome = {true, success, response};
  });
  // Exactly one frame, not RunUntil: in lockstep the request has to be over by the end of it.
  sdk.app.Frame();
  ASSERT_TRUE(outcome.called);
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.record.code, 0);
  EXPECT_TRUE(log.Has("服务器报错=>/slow:"));
  EXPECT_TRUE(log.Has("timed out after 0.3 s, and the frame loop waited for it that long"));
  ASSERT_EQ(sdk.reports.reports.size(), 1u);
  EXPECT_EQ(sdk.reports.reports[0].at("response_code"), "0");
  EXPECT_EQ(sdk.reports.reports[0].at("status_result"), "0");
}

TEST_F(PipelineTest, AClientOnAnInactiveObjectStillCompletes) {
  server.server().Post("/p", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Encipher(R"({"code":0})"), "text/plain");
  });
  server.Start();
  // Switched off before the request starts, so its progress may not depend on the object being
  // active.
  sdk.net->SetActive(false);
  const Outcome outcome = Post(sdk.vorn, "/p");
  EXPECT_TRUE(outcome.called);
  EXPECT_TRUE(outcome.success);
}

TEST_F(PipelineTest, KeysThatCannotEncipherStillEndInTheCallback) {
  server.Start();
  ZTConfig broken = sdktest::TestConfig(server.Url());
  // Five characters are no valid AES key, which takes 16, 24 or 32 bytes, so the request fails
  // before anything is sent.
  broken.PPPPP = "short";
  ZTConfig::Use(broken);
  bool calledAtOnce = false;
  Outcome outcome;
  sdk.vorn->StartRequest<BaseResponse>(BaseRequest{}, "/never", [&](bool success, BaseResponse& response) {
    outcome = {true, success, response};
  });
  // Taken before any frame has run. The callback must not fire inside StartRequest, where the
  // caller may not yet be ready for it.
  calledAtOnce = outcome.called;
  ASSERT_TRUE(sdk.RunUntil([&] { return outcome.called; }));
  EXPECT_FALSE(calledAtOnce) << "a failure to build is reported in a later frame, like any other outcome";
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.record.code, 0);
}

TEST_F(PipelineTest, LoggedAnswersAndRequestsShowNoCredentials) {
  server.server().Post("/login", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(Encipher(R"({"code":0,"data":{"token":"SECRET-TOKEN","uk":"u","userInfo":{"uid":"1"}}})"),
                    "text/plain");
  });
  server.Start();
  sdktest::LogRecorder log;
  bool done = false;
  sdk.vorn->StartRequest<LoginResponse>(BaseRequest{}, "/login", [&](bool, LoginResponse& r) {
    done = true;
    // Blanking applies to the log line alone; the caller still gets the real token.
    EXPECT_EQ(r.data->token, "SECRET-TOKEN");
  });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  EXPECT_TRUE(log.Has(R"(返回:{"code":0,"data":{"token":"","uk":"u")"));
  EXPECT_FALSE(log.Has("SECRET-TOKEN"));

  // The log is checked right after the call, with no frame in between, so the request line must be
  // written while the request is being built.
  sdk.strategy->FetchStrategy("insstrategy", std::nullopt, {});
  EXPECT_TRUE(log.Has(R"("app_secret":"")"));
  EXPECT_FALSE(log.Has("test-secret-0123"));
}

TEST(CredentialMaskTest, PayoutAccountsKeepOnlyTheirFirstCharacterAndDomain) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {R"({"paymentAccount":"player@example.com","paymentAmount":1})",
       R"({"paymentAccount":"p***@example.com","paymentAmount":1})"},
      {R"({"data":{"id":"w1","PaymentAccount" : "x.y+z@mail.example.org"}})",
       R"({"data":{"id":"w1","PaymentAccount" : "x***@mail.example.org"}})"},
      {R"({"paymentAccount":"no-at-sign"})", R"({"paymentAccount":"n***"})"},
      {R"({"paymentAccount":"a\"b@c@d.co"})", R"({"paymentAccount":"a***@d.co"})"},
      {R"({"paymentAccount":"\u00e9t\u00e9@example.com"})", R"({"paymentAccount":"***@example.com"})"},
      {R"({"paymentAccount":"Ã©tÃ©@example.com"})", R"({"paymentAccount":"***@example.com"})"},
      {R"({"paymentAccount":"@example.com"})", R"({"paymentAccount":"***@example.com"})"},
      {R"({"paymentAccount":""})", R"({"paymentAccount":""})"},
      {R"({"paymentAccount":12345})", R"({"paymentAccount":""})"},
      {R"({"list":[{"paymentAccount":"ab@x.co"},{"paymentAccount":"cd@y.co"}]})",
       R"({"list":[{"paymentAccount":"a***@x.co"},{"paymentAccount":"c***@y.co"}]})"},
      {R"({"note":"paymentAccount","paymentType":"PayPal"})", R"({"note":"paymentAccount","paymentType":"PayPal"})"},
      {R"({"paymentAccount":"cut@exam)", R"({"paymentAccount":"c***@exam")"},
  };
  for (const auto& c : cases) EXPECT_EQ(CredentialMask::Blank(c.text), c.logged) << c.text;
}

// Reads one raw request so the order of its header lines can be checked; Received() waits for its thread,
// which is what hands the request over.
class RawServer {
 public:
  // Port 0 lets the system choose a free port, which getsockname then reads back. The socket is
  // listening before the constructor returns, so a client that connects before the thread reaches
  // accept waits in the queue.
  RawServer() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(m_fd, 1);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      const int client = ::accept(m_fd, nullptr, nullptr);
      char buffer[4096];
      // A single read may bring only part of the header, so reading goes on until the blank line
      // that ends it, or until the peer closes.
      while (m_request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        m_request.append(buffer, static_cast<size_t>(n));
      }
      // The declared length of 10 is that of {"code":0}; the two have to change together.
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n{\"code\":0}";
      ::write(client, answer.data(), answer.size());
      ::close(client);
    });
  }
  // The thread uses the listening socket, so it is joined before the socket is closed. It ends
  // only after one client has connected.
  ~RawServer() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
  }
  // The joinable check allows repeated calls. The reference stays valid as long as the server
  // object lives.
  const std::string& Received() {
    if (m_thread.joinable()) m_thread.join();
    return m_request;
  }
  int port = 0;

 private:
  std::string m_request;
  int m_fd = -1;
  std::thread m_thread;
};

TEST(PipelineHeaderTest, HeadersGoOutInTheirOrder) {
  RawServer raw;
  SdkHarness sdk;
  ZTConfig::Use(sdktest::TestConfig("http://127.0.0.1:" + std::to_string(raw.port)));
  sdk.CreateClients();
  // Both are statics read for the headers, so they have to be set before the request starts.
  VornNet::token = "T0K";
  StrategyNet::ODID = "device-9";
  bool done = false;
  sdk.vorn->StartRequest<BaseResponse>(BaseRequest{}, "/h", [&](bool, BaseResponse&) { done = true; });
  ASSERT_TRUE(sdk.RunUntil([&] { return done; }));
  const std::string& request = raw.Received();
  std::vector<std::string> names;
  std::string rid;
  // Skips the request line, so that the loop sees header lines only.
  size_t start = request.find("\r\n") + 2;
  while (start < request.size()) {
    const size_t end = request.find("\r\n", start);
    const std::string line = request.substr(start, end - start);
    if (line.empty()) break;
    const std::string name = line.substr(0, line.find(':'));
    // "rid: " takes five characters; the rest of the line is the value.
    if (name == "rid") rid = line.substr(5);
    // These three are left out, so the comparison covers only the order of the remaining headers.
    if (name != "Host" && name != "Accept" && name != "Content-Length") names.push_back(name);
    start = end + 2;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "productversionname", "productversioncode", "idfa",
                                             "Authorization", "platform", "rid", "odid", "sign"}));
  EXPECT_NE(request.find("Authorization: T0K\r\n"), std::string::npos);
  EXPECT_NE(request.find("odid: device-9\r\n"), std::string::npos);
  EXPECT_NE(request.find("platform: 1\r\n"), std::string::npos);
  // The request id varies, so only its length is fixed.
  EXPECT_EQ(rid.size(), 32u);
}

}  // namespace
