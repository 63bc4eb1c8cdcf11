#include "backend/RewardBackend.h"

#include <arpa/inet.h>

#include "backend/AccountService.h"
#include "backend/BackendHttpServer.h"
#include "backend/BackendStore.h"
#include "backend/GameService.h"
#include "backend/PushService.h"
#include "backend/StrategyService.h"
#include "rewardsdk/wire/DESUtil.h"

RewardBackend::RewardBackend(BackendConfig config, std::filesystem::path database, BackendClock clock, BackendLog log)
    : m_config(std::move(config)), m_database(std::move(database)), m_clock(std::move(clock)), m_log(std::move(log)) {}

RewardBackend::~RewardBackend() { Stop(); }

namespace {

bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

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
  m_store = BackendStore::Open(m_database, m_log);
  if (!m_store) {
    m_failure = Failure::Database;
    return false;
  }
  m_server = std::make_unique<BackendHttpServer>(m_config.server);
  m_account = std::make_unique<AccountService>(m_config, *m_store, m_clock, m_log);
  m_game = std::make_unique<GameService>(m_config, *m_store, m_clock, m_log);
  m_strategy = std::make_unique<StrategyService>(m_config, *m_store, m_log);
  m_account->Register(*m_server, m_mutex);
  m_game->Register(*m_server, m_mutex);
  m_strategy->Register(*m_server, m_mutex);
  m_push = std::make_unique<PushService>(m_config, *m_store, m_clock, m_log);
  if (!m_push->Register(*m_server, m_mutex)) {
    m_failure = Failure::Database;
    return false;
  }
  m_server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    m_log.Debug("{} {} -> {}", req.method, req.path, res.status);
  });

  m_host = host;
  std::string why;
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
  return true;
}

bool RewardBackend::Start(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  while (!m_server->is_running()) std::this_thread::yield();
  m_log.Info("serving on {}", BaseUrl());
  return true;
}

bool RewardBackend::Listen(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  m_log.Info("serving on {}", BaseUrl());
  return m_server->listen_after_bind();
}

void RewardBackend::Stop() {
  if (m_server) m_server->Shutdown();
  if (m_thread.joinable()) m_thread.join();
}

std::string RewardBackend::BaseUrl() const {
  const bool ipv6 = m_host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
}
