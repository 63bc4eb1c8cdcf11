// mosaic-backend: the reference reward backend as a program of its own.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <cstdio>
#include <thread>

#include "backend/PushCommand.h"
#include "backend/RewardBackend.h"
#include "engine/log/Log.h"

namespace {

constexpr const char* kConfigHelp = R"(
The --config file is JSON. The shared keys use the member names of the game's settings record ZTConfig and
must equal the game's:
  appKey           application key (user part of the strategy service's Basic credential)
  appToken         application secret (password part; source of the strategy DES key and signature)
  PPPPP            AES key of the account and game-reward services: 16, 24 or 32 characters
  VVVVV            AES IV of the same services: 16 characters
  strategyKeySalt  salt mixed into the strategy DES key
Optional sections, with their defaults:
  "envelopes":       {"minAmount": 0.05, "maxAmount": 0.30, "normalInterval": 60, "unclaimedInterval": 30,
                      "requireVideo": true, "dailyCap": 5.0, "intervalTolerance": 3}
  "withdrawOptions": [{"id": "paypal-1", "type": 8, "amount": 1, "paymentType": "PayPal", "assetType": "USD",
                       "symbol": "$", "coinAmount": 1, "times": 1}, ...]   (type 8 pays cash; times 1: once)
  "withdrawals":     {"settleDelaySeconds": 60, "failedAccounts": []}      (listed accounts fail, refunded)
  "tokens":          {"lifetimeDays": 30}
  "replays":         {"windowSeconds": 86400, "perUser": 1000}             (repeated requests answered once)
  "server":          {"threads": 0, "keepAliveRequests": 100, "keepAliveSeconds": 2,
                      "headerTimeoutSeconds": 3, "bodyTimeoutSeconds": 3, "backlog": 1024}
  "strategies":      [{"business_code": "insstrategy", "source": "met", "channels": ["*"], "version_id": "1",
                       "variables": [{"var_key": "insstrategy", "var_value": "{\"begin\":2,...}"}]}, ...]
A sample lives in assets/backend/sample-config.json. Keys are never logged.
Exit codes: 0 stopped by a signal, 1 cannot serve (keys, database), 2 bad options or config, 3 cannot listen.)";

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"mosaic-backend: the account, game-reward and strategy services on one port"};
  cli.footer(kConfigHelp);
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database = "mosaic-backend.db";
  std::string configFile;
  cli.add_option("--host", host, "address to listen on")->capture_default_str();
  cli.add_option("--port", port, "port to listen on (0: a free one)")->capture_default_str()->check(CLI::Range(0, 65535));
  cli.add_option("--db", database, "SQLite database file (\":memory:\" keeps nothing)")->capture_default_str();
  cli.add_option("--config", configFile, "JSON config with the shared keys (required to serve)")->check(CLI::ExistingFile);
  PushCommandOptions push;
  CLI::App* pushCommand = cli.add_subcommand("push", "Send a push message to a topic or a user through the database");
  pushCommand->add_option("--db", push.database, "the backend's database file")->required();
  auto* topic = pushCommand->add_option("--topic", push.topic, "topic the message goes to");
  pushCommand->add_option("--uid", push.uid, "user the message goes to")->excludes(topic);
  pushCommand->add_option("--title", push.title, "notification title");
  pushCommand->add_option("--body", push.body, "notification body");
  pushCommand->add_option("--data", push.data, "a data pair key=value (repeatable)")->take_all();
  pushCommand->add_option("--link", push.link, "an http or https link the message carries");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }
  if (pushCommand->parsed()) return PushCommand::Run(push, std::cout, std::cerr);
  if (configFile.empty()) {
    std::fprintf(stderr, "mosaic-backend: --config is required to serve\n");
    return 2;
  }

  std::string error;
  auto config = BackendConfig::Load(configFile, error);
  if (!config) {
    std::fprintf(stderr, "mosaic-backend: %s\n", error.c_str());
    return 2;
  }
  RewardBackend backend(std::move(*config), database == ":memory:" ? std::filesystem::path() : std::filesystem::path(database));

  // Signals are taken by a thread of their own, which stops the server cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread stopper([&] {
    int received = 0;
    sigwait(&signals, &received);
    engine::log::Info("backend: stopping");
    backend.Stop();
  });
  const bool served = backend.Listen(host, port);
  if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  if (served) return 0;
  return backend.failure() == RewardBackend::Failure::Listen ? 3 : 1;
}
