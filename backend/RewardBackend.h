#pragma once
// The reference reward backend: the account, game-reward and strategy services on one port, over
// cpp-httplib with an SQLite store. Start() serves from a background thread (the game and tests run it
// in-process); Listen() serves on the calling thread (the mosaic-backend program).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"

class AccountService;
class BackendHttpServer;
class BackendStore;
class GameService;
class PushService;
class StrategyService;

class RewardBackend {
 public:
  // Empty database path: kept in memory. The clock defaults to the system's, the log to the engine log.
  RewardBackend(BackendConfig config, std::filesystem::path database, BackendClock clock = SystemMilliseconds,
                BackendLog log = BackendLog());
  ~RewardBackend();
  RewardBackend(const RewardBackend&) = delete;
  RewardBackend& operator=(const RewardBackend&) = delete;

  // Why the backend could not serve.
  enum class Failure { None, Config, Database, Listen };

  // Binds `host` and `port` (0: a free port) and serves in the background; false, after one log line, when
  // the keys are unusable, the database cannot be opened or the port cannot be bound (also when another
  // program listens there: the port is this backend's alone). A host other than loopback gets a warning.
  bool Start(const std::string& host = "127.0.0.1", int port = 0);
  // Serves on this thread until Stop() from another thread or a signal handler's call.
  bool Listen(const std::string& host, int port);
  void Stop();

  std::string BaseUrl() const;
  Failure failure() const { return m_failure; }

 private:
  bool Prepare(const std::string& host, int port);

  BackendConfig m_config;
  std::filesystem::path m_database;
  BackendClock m_clock;
  BackendLog m_log;
  std::unique_ptr<BackendStore> m_store;
  std::unique_ptr<BackendHttpServer> m_server;
  std::unique_ptr<AccountService> m_account;
  std::unique_ptr<GameService> m_game;
  std::unique_ptr<StrategyService> m_strategy;
  std::unique_ptr<PushService> m_push;
  std::mutex m_mutex;
  std::thread m_thread;
  std::string m_host;
  int m_port = -1;
  Failure m_failure = Failure::None;
};
