/*
 * Drives the web client against an HTTP server on loopback, which runs in its own threads. A test
 * registers handlers, starts the server, sends through the client and then runs frames by hand,
 * since completions are delivered from the frame loop. The first fixture runs its tests in both
 * network modes, while the lockstep fixture takes the mode from the app's settings and expects
 * results after an exact number of frames. Handlers run on other threads than the test, so what
 * they record goes through atomics or a Handoff, while completions write to plain locals. The last
 * test does the same over HTTPS with a certificate made on the spot.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/WebClient.h"
#include "tests/engine/net/NetTestSupport.h"

namespace {

using nettest::LoopbackServer;
using nettest::RunFramesUntil;

// Every behaviour holds both free running and in lockstep (the parameter).
class WebClientTest : public ::testing::TestWithParam<bool> {
 protected:
  // Runs after the members are built, so the mode is set before a test sends its first request.
  void SetUp() override { client.SetLockstep(GetParam()); }

  LoopbackServer server;  // outlives the app, whose client closes its connections first
  engine::App app{engine::AppConfig{}};
  // Looked up from the app in a member initializer, so it must stay declared after it.
  engine::WebClient& client = engine::WebClient::Of(app);

  // Turns the asynchronous send into a call: the completion copies the response out and sets a
  // flag, and frames run until the flag is seen or five seconds have passed.
  engine::WebResponse SendAndWait(engine::WebRequest request) {
    engine::WebResponse result;
    bool done = false;
    client.Send(std::move(request), [&](const engine::WebResponse& r) {
      result = r;
      done = true;
    });
    // EXPECT rather than ASSERT, because an ASSERT can only leave a function that returns nothing.
    // If the wait runs out, the caller gets a default response.
    EXPECT_TRUE(RunFramesUntil(app, [&] { return done; }));
    return result;
  }
};

TEST_P(WebClientTest, SendsMethodHeadersAndBodyAndCollectsTheAnswer) {
  nettest::Handoff<std::string> seen;
  server.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    // Everything the handler saw is packed into one string, so a single comparison in the test
    // covers method, body and headers.
    seen.Set(req.method + " " + req.body + " sign=[" + req.get_header_value("sign") + "] x=" +
           req.get_header_value("X-Name"));
    // A status other than the usual 200 shows that the client passes on what the server sent.
    res.status = 201;
    res.set_content("answer", "text/plain");
  });
  server.Start();
  engine::WebRequest request;
  request.url = server.Url() + "/echo";
  request.method = "POST";
  request.headers = {{"X-Name", "value"}, {"sign", ""}};
  request.body = "payload";
  const engine::WebResponse response = SendAndWait(request);
  EXPECT_FALSE(response.transportFailed()) << response.error;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "answer");
  EXPECT_EQ(seen.Get(), "POST payload sign=[] x=value");
}

TEST_P(WebClientTest, CompletesOnlyInsideTheFrameLoopOnTheMainThread) {
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.Start();
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  bool onMainThread = false;
  // The returned operation is kept to compare its own state with the callback's: both must turn to
  // done in the frame loop, and neither before.
  auto operation = client.Send(nettest::GetRequest(server.Url() + "/"), [&](const engine::WebResponse&) {
    ++calls;
    onMainThread = std::this_thread::get_id() == mainThread;
  });
  // Time enough for a loopback answer to arrive, but no frame runs meanwhile, so the completion
  // must still be waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(operation->isDone());
  ASSERT_TRUE(RunFramesUntil(app, [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMainThread);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(operation->response().body, "ok");
  EXPECT_EQ(client.inFlight(), 0);
}

// An HTTP error status is an answer, with its status and body kept. A failure below HTTP gives
// status 0, an empty body and transportFailed().
TEST_P(WebClientTest, FailuresBelowAndAboveHttp) {
  server.server().Get("/500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("boom", "text/plain");
  });
  server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // Blocks until the server is destroyed or ten seconds have passed, far beyond the 0.2 s
    // time-out of this case. The fixture's server releases it before stopping, so the handler
    // cannot hold up the teardown.
    server.Hold();
    res.set_content("late", "text/plain");
  });
  server.Start();
  struct Case {
    std::string url;
    float timeout;
    long status;
    bool transportFailed;
    std::string body;
  };
  // In order: an HTTP error, a time-out, a port nobody listens on, and a URL that is not HTTP. The
  // last three must look alike to the caller except for the error text.
  const Case cases[] = {
      {server.Url() + "/500", 10.0f, 500, false, "boom"},
      {server.Url() + "/slow", 0.2f, 0, true, ""},
      {"http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/", 10.0f, 0, true, ""},
      {"ftp://127.0.0.1/", 10.0f, 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    engine::WebRequest request;
    request.url = c.url;
    request.timeoutSeconds = c.timeout;
    const engine::WebResponse response = SendAndWait(request);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.transportFailed(), c.transportFailed) << response.error;
    EXPECT_EQ(response.body, c.body);
  }
}

// Answers that would exhaust the client fail it instead: past the size limit, however the answer is sent,
// and at the time-out, however slowly its bytes keep coming.
TEST_P(WebClientTest, HostileAnswersFailAtTheSizeLimitOrTheTimeOut) {
  // The path says how many bytes to send: /sized/1001 answers with 1001 of them, at a declared
  // length.
  server.server().Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
  });
  server.server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
    // At 64 KiB a piece, 16 pieces make exactly 1 MiB, so the default limit is passed with the
    // 17th.
    nettest::AnswerWithoutEnd(res, std::string(64 * 1024, 'x'));
  });
  server.server().Get("/drip", [](const httplib::Request&, httplib::Response& res) {
    // The text is 40 bytes long, so at 25 ms each it takes a second. Bytes keep coming all the
    // while, so only a time-out over the whole request, not one over a silent gap, ends it after
    // 0.3 s.
    nettest::AnswerByDrips(res, R"({"code":0,"msg":"every byte on its own"})", std::chrono::milliseconds(25));
  });
  server.Start();
  struct Case {
    const char* name;
    std::string path;
    size_t limit;  // 0: the default, 1 MiB
    float timeout;
    bool fails;
    std::string error;
  };
  // The first two cases fix the edge: 1000 bytes pass a limit of 1000 and 1001 do not. 2097152 is
  // twice the default of 1048576.
  const Case cases[] = {
      {"exactly the limit", "/sized/1000", 1000, 10.0f, false, ""},
      {"one byte over, declared", "/sized/1001", 1000, 10.0f, true, "larger than 1000 bytes"},
      {"two mebibytes against the default limit", "/sized/2097152", 0, 10.0f, true, "larger than 1048576 bytes"},
      {"without end, in chunks", "/endless", 0, 10.0f, true, "larger than 1048576 bytes"},
      {"a byte every 25 ms, for a second", "/drip", 0, 0.3f, true, "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server matches handlers on the path alone, so the query does not change which answer is
    // sent.
    engine::WebRequest request = nettest::GetRequest(server.Url() + c.path + "?token=secret");
    if (c.limit > 0) request.maxResponseBytes = c.limit;
    request.timeoutSeconds = c.timeout;
    const engine::WebResponse response = SendAndWait(request);
    EXPECT_EQ(response.transportFailed(), c.fails) << response.error;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    if (c.fails) {
      // The server did begin a proper answer, but neither its status nor the part of the body
      // already received may reach the caller.
      EXPECT_EQ(response.status, 0);
      EXPECT_TRUE(response.body.empty());
    } else {
      // The case that passes is sized to the limit, so the limit is also the expected length.
      EXPECT_EQ(response.body.size(), c.limit);
    }
  }
}

TEST_P(WebClientTest, AnAnswerOverTheLimitIsLoggedWithoutTheQuery) {
  server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(2000, 'x'), "text/plain");
  });
  server.Start();
  std::vector<std::string> lines;
  // The listener is a plain function with a user pointer, so the lambda captures nothing and finds
  // the list through that pointer.
  engine::log::SetListener([](engine::log::Level, std::string_view line, void* user) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(line);
  }, &lines);
  engine::WebRequest request = nettest::GetRequest(server.Url() + "/big?gfbtoken=secret");
  request.maxResponseBytes = 1000;
  SendAndWait(request);
  // Taken off before the checks, as an ASSERT may return early and the listener would then point
  // to a list that is gone.
  engine::log::SetListener(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "web request to " + server.Url() + "/big failed: the answer is larger than 1000 bytes");
}

TEST_P(WebClientTest, ACompletionMayStartTheNextRequest) {
  std::atomic<int> hits = 0;  // counted on the server's threads
  server.server().Get("/n", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::to_string(++hits), "text/plain");
  });
  server.Start();
  std::string second;
  // The inner Send runs while the client is still delivering the first completion, so the client
  // must accept new requests at that point.
  client.Send(nettest::GetRequest(server.Url() + "/n"), [&](const engine::WebResponse&) {
    client.Send(nettest::GetRequest(server.Url() + "/n"), [&](const engine::WebResponse& r) { second = r.body; });
  });
  ASSERT_TRUE(RunFramesUntil(app, [&] { return !second.empty(); }));
  EXPECT_EQ(second, "2");
}

// Gives the two runs readable names in the test output instead of indices.
std::string ModeName(const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Lockstep" : "FreeRunning"; }
INSTANTIATE_TEST_SUITE_P(Modes, WebClientTest, ::testing::Values(false, true), ModeName);

// Log lines of a test, in order.
class LogLines {
 public:
  // Hands its own address to the logger, so the object must stay in place until the destructor
  // takes the listener off.
  LogLines() {
    engine::log::SetListener([](engine::log::Level, std::string_view line, void* self) {
      static_cast<LogLines*>(self)->lines.emplace_back(line);
    }, this);
  }
  ~LogLines() { engine::log::SetListener(nullptr, nullptr); }
  std::vector<std::string> lines;
};

class WebClientLockstepTest : public ::testing::Test {
 protected:
  LoopbackServer server;
  // The settings are built in a lambda because the app needs them complete in its member
  // initializer. Here the mode comes from the configuration, not from SetLockstep().
  engine::App app{[] {
    engine::AppConfig config;
    config.lockstepNetwork = true;
    return config;
  }()};
  engine::WebClient& client = engine::WebClient::Of(app);
};

// However long the server takes, a request sent before frame N is complete when frame N's subsystems have
// run, and one sent from a completion in the frame after; requests of one frame reach the server one at a
// time in the order sent, and complete in that order.
TEST_F(WebClientLockstepTest, AnAnswerArrivesTheFrameAfterItsRequestWhateverTheServersPace) {
  ASSERT_TRUE(client.lockstep()) << "taken from the app's settings";
  nettest::Handoff<std::vector<std::string>> arrivals;
  std::atomic<int> serving = 0;
  std::atomic<int> overlapped = 0;
  server.server().Get("/wait/(\\d+)", [&](const httplib::Request& req, httplib::Response& res) {
    // Counts each handler that starts while another is still running. It must stay at zero if
    // requests are sent one at a time.
    if (++serving > 1) ++overlapped;
    // Noted before the sleep, so the list holds the order of arrival and not the order of
    // finishing.
    arrivals.Update([&](std::vector<std::string>& seen) { seen.push_back(req.matches[1]); });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
    res.set_content(req.matches[1], "text/plain");
    // The server sends the response only after the handler returns, so the count is down again
    // before the client can see the answer and send the next request.
    --serving;
  });
  server.Start();
  std::vector<std::string> completed;
  // `then` is captured by copy because the completion runs long after this call has returned, and
  // it may be empty.
  auto send = [&](const std::string& milliseconds, engine::WebClient::Completion then = {}) {
    client.Send(nettest::GetRequest(server.Url() + "/wait/" + milliseconds),
                [&completed, then](const engine::WebResponse& response) {
                  completed.push_back(response.body);
                  if (then) then(response);
                });
  };
  // The slowest goes first: served side by side, 0 and 40 would finish before 150 and the order
  // would show it.
  send("150", [&](const engine::WebResponse&) { send("60"); });
  send("0");
  send("40");
  EXPECT_EQ(client.inFlight(), 3);
  // This one frame lasts at least 190 ms, the sum of the three waits, as it may not end before all
  // three are complete.
  app.Frame();
  EXPECT_EQ(completed, (std::vector<std::string>{"150", "0", "40"}));
  EXPECT_EQ(client.inFlight(), 1) << "the request the first completion sent";
  app.Frame();
  EXPECT_EQ(completed, (std::vector<std::string>{"150", "0", "40", "60"}));
  EXPECT_EQ(arrivals.Get(), (std::vector<std::string>{"150", "0", "40", "60"}));
  EXPECT_EQ(overlapped.load(), 0);
  EXPECT_EQ(client.inFlight(), 0);
}

// The wait for an answer is bounded by the request's own time-out, in real time: then the request fails as
// it would free running, with a line saying the frame waited, and the next one is served as usual.
TEST_F(WebClientLockstepTest, ATimeOutFailsTheRequestInTheNextFrameWithItsLogLine) {
  server.server().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    server.Hold();
    res.set_content("late", "text/plain");
  });
  server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.Start();
  LogLines log;
  std::vector<engine::WebResponse> responses;
  auto keep = [&](const engine::WebResponse& response) { responses.push_back(response); };
  engine::WebRequest held = nettest::GetRequest(server.Url() + "/held?token=secret");
  // Well under the ten seconds the handler may block, so the client's time-out is what ends the
  // request.
  held.timeoutSeconds = 0.25f;
  client.Send(held, keep);
  // Queued behind the held request. The server can answer it although the first handler is still
  // blocked, as it serves connections from a pool of threads.
  client.Send(nettest::GetRequest(server.Url() + "/ok"), keep);
  const auto started = std::chrono::steady_clock::now();
  app.Frame();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_TRUE(responses[0].transportFailed());
  EXPECT_NE(responses[0].error.find("timed out"), std::string::npos) << responses[0].error;
  EXPECT_EQ(responses[0].status, 0);
  EXPECT_TRUE(responses[0].body.empty());
  EXPECT_FALSE(responses[1].transportFailed()) << responses[1].error;
  EXPECT_EQ(responses[1].body, "ok");
  EXPECT_GE(waited, 0.25) << "the time-out is real time";
  EXPECT_EQ(log.lines, (std::vector<std::string>{"web request to " + server.Url() +
                                                  "/held timed out after 0.25 s, and the frame loop waited for it that long"}));
}

// Turned on with requests in flight, the next frame waits for them too; turned off, queued requests start.
TEST_F(WebClientLockstepTest, ChangingTheModeLosesNoRequest) {
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.Start();
  int done = 0;
  // Adds one only for a proper answer, so a request that completes by failing counts as lost.
  auto count = [&](const engine::WebResponse& response) { done += response.body == "ok"; };
  // The fixture starts in lockstep, so it is switched off first to get a request under way free
  // running.
  client.SetLockstep(false);
  client.Send(nettest::GetRequest(server.Url() + "/"), count);
  client.SetLockstep(true);
  client.Send(nettest::GetRequest(server.Url() + "/"), count);
  app.Frame();
  EXPECT_EQ(done, 2);
  client.Send(nettest::GetRequest(server.Url() + "/"), count);
  client.SetLockstep(false);
  // Free running gives no promise about the frame, so this waits for the third answer instead of
  // running one frame.
  EXPECT_TRUE(RunFramesUntil(app, [&] { return done == 3; }));
}

TEST(WebClientHttpsTest, ChecksCertificatesAgainstTheSystemStoreOrTheGivenCaFile) {
  nettest::TempFolder folder;
  nettest::TestCertificate certificate(folder.path());
  LoopbackServer server(std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(), certificate.keyFile.c_str()));
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  server.Start();

  engine::App app{engine::AppConfig{}};
  engine::WebClient& client = engine::WebClient::Of(app);
  auto send = [&] {
    engine::WebResponse result;
    bool done = false;
    client.Send(nettest::GetRequest(server.Url("https") + "/"), [&](const engine::WebResponse& r) {
      result = r;
      done = true;
    });
    EXPECT_TRUE(RunFramesUntil(app, [&] { return done; }));
    return result;
  };
  // No system store holds a certificate made a moment ago, so the handshake must fail.
  const engine::WebResponse untrusted = send();
  EXPECT_TRUE(untrusted.transportFailed());
  // Set on a client that has already been used, so the new file must count for the next request.
  client.SetCaFile(certificate.certFile);
  const engine::WebResponse trusted = send();
  EXPECT_FALSE(trusted.transportFailed()) << trusted.error;
  EXPECT_EQ(trusted.body, "secure");
}

}  // namespace
