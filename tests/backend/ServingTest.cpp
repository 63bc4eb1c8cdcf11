#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/RewardBackend.h"
#include "tests/backend/WireClient.h"
#include "tests/engine/net/NetTestSupport.h"

// How the backend holds its port and its workers: alone on its port, warning when it faces other machines,
// and never held for long by a client that sends its request slowly.
namespace {

using backendtest::LineRecorder;
using backendtest::WireClient;

int PortOf(const RewardBackend& backend) {
  const std::string url = backend.BaseUrl();
  return std::stoi(url.substr(url.rfind(':') + 1));
}

TEST(ServingTest, ASecondBackendOnTheSamePortFailsToStart) {
  RewardBackend first(backendtest::TestKeys(), std::filesystem::path());
  ASSERT_TRUE(first.Start());
  LineRecorder lines;
  RewardBackend second(backendtest::TestKeys(), std::filesystem::path(), SystemMilliseconds, lines.Log());
  EXPECT_FALSE(second.Start("127.0.0.1", PortOf(first)));
  EXPECT_EQ(second.failure(), RewardBackend::Failure::Listen);
  EXPECT_TRUE(lines.Contains("in use"));

  // Every request still reaches the first one.
  WireClient client(first.BaseUrl(), backendtest::TestKeys());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(client.Login("visitor").code, 0);
}

TEST(ServingTest, TheProgramOnABusyPortSaysSoAndExitsWithItsOwnCode) {
  RewardBackend first(backendtest::TestKeys(), std::filesystem::path());
  ASSERT_TRUE(first.Start());
  nettest::TempFolder folder;
  const BackendConfig keys = backendtest::TestKeys();
  const auto config = folder.path() / "config.json";
  std::ofstream(config) << nlohmann::json{{"appKey", keys.appKey},
                                          {"appToken", keys.appToken},
                                          {"PPPPP", keys.PPPPP},
                                          {"VVVVV", keys.VVVVV},
                                          {"strategyKeySalt", keys.strategyKeySalt}}
                               .dump();
  // Bounded: a program that did start would serve until stopped.
  const std::string command = "timeout 10 " + std::string(MOSAIC_BACKEND_PROGRAM) + " --db :memory: --port " +
                              std::to_string(PortOf(first)) + " --config " + config.string() + " 2>&1";
  FILE* program = ::popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, program)) output += buffer;
  const int status = ::pclose(program);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 3) << output;
  EXPECT_NE(output.find("is in use"), std::string::npos) << output;
}

TEST(ServingTest, OnlyAnAddressOtherThanLoopbackIsWarnedAbout) {
  for (const auto& [host, warned] : {std::pair{"127.0.0.1", false}, std::pair{"::1", false},
                                     std::pair{"0.0.0.0", true}}) {
    LineRecorder lines;
    RewardBackend backend(backendtest::TestKeys(), std::filesystem::path(), SystemMilliseconds, lines.Log());
    if (!backend.Start(host, 0)) continue;  // a machine without IPv6
    EXPECT_EQ(lines.Contains("plain HTTP"), warned) << host;
  }
}

// Connects to the backend and sends `head` at once, then `slow` a byte every 20 ms. True when the server
// answered or closed the connection before the last slow byte went out.
bool GivenUpByTheServer(int port, const std::string& head, const std::string& slow) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool givenUp = false;
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(sock, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
    for (char byte : slow) {
      pollfd fd{sock, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0 || ::send(sock, &byte, 1, MSG_NOSIGNAL) != 1) {
        givenUp = true;
        break;
      }
    }
  }
  ::close(sock);
  return givenUp;
}

TEST(ServingTest, ASlowClientHoldsAWorkerOnlyUntilItsDeadline) {
  BackendConfig config = backendtest::TestKeys();
  config.server.threads = 4;
  config.server.headerTimeoutSeconds = 0.3;
  config.server.bodyTimeoutSeconds = 0.3;
  RewardBackend backend(config, std::filesystem::path());
  ASSERT_TRUE(backend.Start());
  const int port = PortOf(backend);

  // Twice as many slow clients as workers, half of them slow in the head, half in the body; each would
  // take about four seconds to send its request.
  const std::string padding(200, 'a');
  const std::string slowHead = "GET /api/v1/account HTTP/1.1\r\nHost: x\r\nX-Padding: " + padding + "\r\n\r\n";
  const std::string bodyHead = "POST /api/v1/withdrawal HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n";
  std::atomic<int> givenUp{0};
  std::vector<std::thread> slowClients;
  for (int i = 0; i < 8; ++i)
    slowClients.emplace_back([&, i] {
      givenUp += i % 2 == 0 ? GivenUpByTheServer(port, "", slowHead) : GivenUpByTheServer(port, bodyHead, padding);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  WireClient client(backend.BaseUrl(), config);
  EXPECT_EQ(client.Login("visitor").code, 0) << "answered while the slow clients still send";
  for (auto& slow : slowClients) slow.join();
  EXPECT_EQ(givenUp, 8);
}

}  // namespace
