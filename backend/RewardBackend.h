#pragma once
// The reference reward backend: the account, game-reward and strategy services on one port, over
// cpp-httplib, with a store in SQLite or PostgreSQL. Start() serves from a background thread (the game and
// tests run it in-process); Listen() serves on the calling thread (the mosaic-backend program). Requests run
// side by side on the server's workers; instances over one PostgreSQL database serve as one. "/healthz" (the
// database answers) and "/metrics" (Prometheus text) are served on the service port, or on an admin port of
// their own.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendDraw.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"

class AccountService;
class BackendHttpServer;
class BackendStore;
class GameService;
class PushService;
class StrategyService;

class RewardBackend {
 public:
  // Why the backend could not serve.
  enum class Failure { None, Config, Database, Listen };

  // `database`: a file, ":memory:" or empty (kept in memory), or a "postgresql://" URI. The clock defaults
  // to the system's, the log to the engine log.
  RewardBackend(BackendConfig config, std::string database, BackendClock clock = SystemMilliseconds,
                BackendLog log = BackendLog());
  ~RewardBackend();
  RewardBackend(const RewardBackend&) = delete;
  RewardBackend& operator=(const RewardBackend&) = delete;

  // Before Start or Listen: database connections (0: one per worker thread), and an admin port of its own
  // for "/healthz" and "/metrics" (0: a free one) on `host`.
  void SetPoolSize(int connections) { m_poolSize = connections; }
  // Before Start or Listen: what draws a reward box's amount from the configured range.
  void SetAmountDraw(BackendDraw draw) { m_draw = std::move(draw); }
  void SetAdminPort(const std::string& host, int port);

  // Binds `host` and `port` (0: a free port) and serves in the background; false, after one log line, when
  // the keys are unusable, the database cannot be opened or the port cannot be bound (also when another
  // program listens there: the port is this backend's alone). A host other than loopback gets a warning.
  bool Start(const std::string& host = "127.0.0.1", int port = 0);
  // Serves on this thread until Stop() from another thread or a signal handler's call.
  bool Listen(const std::string& host, int port);
  void Stop();

  std::string BaseUrl() const;
  // Where "/healthz" and "/metrics" are served.
  std::string AdminUrl() const;
  Failure failure() const { return m_failure; }

  // The settle job, which also runs every `withdrawals.settleEverySeconds`: the count of withdrawals ended.
  int SettleDueWithdrawals();

 private:
  bool Prepare(const std::string& host, int port);
  void RegisterAdmin(BackendHttpServer& server);
  void SettleLoop();

  BackendConfig m_config;
  std::string m_database;
  BackendClock m_clock;
  BackendDraw m_draw = SecureDraw;
  BackendLog m_log;
  int m_poolSize = 0;
  BackendMetrics m_metrics;
  std::unique_ptr<BackendStore> m_store;
  std::unique_ptr<BackendHttpServer> m_server;
  std::unique_ptr<BackendHttpServer> m_adminServer;
  std::unique_ptr<AccountService> m_account;
  std::unique_ptr<GameService> m_game;
  std::unique_ptr<StrategyService> m_strategy;
  std::unique_ptr<PushService> m_push;
  std::thread m_thread;
  std::thread m_adminThread;
  std::thread m_settleThread;
  std::mutex m_settleMutex;
  std::condition_variable m_settleWake;
  bool m_stopping = false;
  std::string m_host;
  int m_port = -1;
  std::string m_adminHost;
  int m_adminPort = -1;  // -1: on the service port
  Failure m_failure = Failure::None;
};
