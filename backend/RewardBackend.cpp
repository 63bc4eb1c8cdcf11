/*
 * Brings up the store, the services and one or two HTTP servers, and takes them down again. Start
 * and Listen both go through Prepare, which checks the configuration, opens the store, registers
 * the services and binds, and they differ in the thread that runs the service's accept loop. The
 * settle job and a separate admin server run on threads that Prepare starts. Stop ends the settle
 * thread first, then the servers, then joins the threads that ran them.
 */
#include "backend/RewardBackend.h"

#include <arpa/inet.h>

#include <algorithm>

#include "backend/AccountService.h"
#include "backend/BackendHttpServer.h"
#include "backend/BackendStore.h"
#include "backend/GameService.h"
#include "backend/PushService.h"
#include "backend/StrategyService.h"
#include "rewardsdk/wire/DESUtil.h"

RewardBackend::RewardBackend(BackendConfig config, std::string database, BackendClock clock, BackendLog log)
    : m_config(std::move(config)), m_database(std::move(database)), m_clock(std::move(clock)), m_log(std::move(log)) {}

// Destroying a std::thread that is still joinable terminates the program, so the threads are
// joined before the members go.
RewardBackend::~RewardBackend() { Stop(); }

namespace {

// An IPv4 address counts when its first byte is 127: 0x7F000001 shifted right by 24 bits leaves
// 127. Names other than "localhost" are not resolved and give false, which leads to a warning
// only.
bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string Url(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// hardware_concurrency may return 0, so 32 is the floor: 4 cores give 32 workers, 16 give 64.
int Workers(const BackendConfig::Server& server) {
  return server.threads > 0 ? server.threads : static_cast<int>(std::max(32u, 4 * std::thread::hardware_concurrency()));
}

}  // namespace

void RewardBackend::SetAdminPort(const std::string& host, int port) {
  m_adminHost = host;
  m_adminPort = port;
}

bool RewardBackend::Prepare(const std::string& host, int port) {
  if (const std::string problem = m_config.CheckKeys(); !problem.empty()) {
    m_log.Error("cannot serve: {}", problem);
    m_failure = Failure::Config;
    return false;
  }
  if (!DESUtil::Available()) {
    m_log.Error("cannot serve the strategy service: DES (OpenSSL's legacy provider) is missing");
    m_failure = Failure::Config;
    return false;
  }
  // On SQLite a connection per worker, so that no reader waits for the pool; a PostgreSQL server has a
  // process per connection, and a request holds one only while it asks the database.
  const int workers = Workers(m_config.server);
  // An explicit pool size wins. With 32 workers the default is 16 connections on PostgreSQL and 32
  // on SQLite.
  const int pool = m_poolSize > 0 ? m_poolSize : BackendStore::IsPostgres(m_database) ? std::min(workers, 16) : workers;
  m_store = BackendStore::Open(m_database, pool, m_log);
  if (!m_store) {
    m_failure = Failure::Database;
    return false;
  }
  m_server = std::make_unique<BackendHttpServer>(m_config.server);
  m_account = std::make_unique<AccountService>(m_config, *m_store, m_clock, m_log, m_metrics);
  m_game = std::make_unique<GameService>(m_config, *m_store, m_clock, m_draw, m_log, m_metrics);
  m_strategy = std::make_unique<StrategyService>(m_config, *m_store, m_log, m_metrics);
  m_account->Register(*m_server);
  m_game->Register(*m_server);
  m_strategy->Register(*m_server);
  m_push = std::make_unique<PushService>(m_config, *m_store, m_clock, m_log, m_metrics);
  m_push->Register(*m_server);
  m_server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    m_log.Debug("{} {} -> {}", req.method, req.path, res.status);
  });

  m_host = host;
  std::string why;
  // The result replaces the requested port, so BaseUrl shows the real one when 0 was asked for.
  m_port = m_server->Bind(host, port, why);
  if (m_port < 0) {
    m_log.Error("cannot listen on {}:{}: {}", host, port, why);
    m_failure = Failure::Listen;
    return false;
  }
  if (!IsLoopback(host))
    m_log.Warn("listening on {}, which other machines reach: the backend speaks plain HTTP, so serve it to them "
               "only behind a TLS proxy",
               host);

  if (m_adminPort < 0) {
    RegisterAdmin(*m_server);
  } else {
    // Health and metrics get two workers of their own, so they do not queue behind the service's
    // requests.
    BackendConfig::Server small = m_config.server;
    small.threads = 2;
    m_adminServer = std::make_unique<BackendHttpServer>(small);
    RegisterAdmin(*m_adminServer);
    m_adminPort = m_adminServer->Bind(m_adminHost, m_adminPort, why);
    if (m_adminPort < 0) {
      m_log.Error("cannot listen for health and metrics on {}: {}", m_adminHost, why);
      m_failure = Failure::Listen;
      return false;
    }
    if (!IsLoopback(m_adminHost)) m_log.Warn("health and metrics are served to other machines on {}", m_adminHost);
    m_adminThread = std::thread([this] { m_adminServer->listen_after_bind(); });
  }
  if (m_config.withdrawals.settleEverySeconds > 0) m_settleThread = std::thread([this] { SettleLoop(); });
  m_log.Info("serving on {} with the database {}", BaseUrl(), m_store->description());
  return true;
}

void RewardBackend::RegisterAdmin(BackendHttpServer& server) {
  server.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    const bool up = m_store->Session().Ping();
    res.status = up ? 200 : 503;
    res.set_content(up ? "ok\n" : "database unreachable\n", "text/plain");
  });
  server.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(m_metrics.Text(*m_store), "text/plain; version=0.0.4");
  });
}

// Waits until the accept loops run, so a caller can send requests as soon as this returns true.
bool RewardBackend::Start(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  while (!m_server->is_running()) std::this_thread::yield();
  while (m_adminServer && !m_adminServer->is_running()) std::this_thread::yield();
  return true;
}

bool RewardBackend::Listen(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  return m_server->listen_after_bind();
}

// The flag is set under the mutex so that SettleLoop cannot check it, miss the notification and
// then sleep a full interval. The null and joinable checks let this run after a Prepare that
// failed early.
void RewardBackend::Stop() {
  {
    std::lock_guard lock(m_settleMutex);
    m_stopping = true;
  }
  m_settleWake.notify_all();
  if (m_settleThread.joinable()) m_settleThread.join();
  if (m_server) m_server->Shutdown();
  if (m_adminServer) m_adminServer->Shutdown();
  if (m_thread.joinable()) m_thread.join();
  if (m_adminThread.joinable()) m_adminThread.join();
}

int RewardBackend::SettleDueWithdrawals() { return m_account ? m_account->SettleDueWithdrawals() : 0; }

void RewardBackend::SettleLoop() {
  const auto every = std::chrono::duration<double>(m_config.withdrawals.settleEverySeconds);
  std::unique_lock lock(m_settleMutex);
  // wait_for returns the predicate: false on a timeout, which runs a pass, true once stopping,
  // which ends the loop. The first pass thus comes one full interval after the start.
  while (!m_settleWake.wait_for(lock, every, [this] { return m_stopping; })) {
    // The mutex is free during a pass so that Stop can set the flag meanwhile; its join then waits
    // for the pass to end.
    lock.unlock();
    SettleDueWithdrawals();
    lock.lock();
  }
}

std::string RewardBackend::BaseUrl() const { return Url(m_host, m_port); }

std::string RewardBackend::AdminUrl() const { return m_adminServer ? Url(m_adminHost, m_adminPort) : BaseUrl(); }
