#include "backend/RewardBackend.h"

#include <httplib.h>

#include "backend/AccountService.h"
#include "backend/BackendStore.h"
#include "backend/GameService.h"
#include "backend/StrategyService.h"
#include "engine/log/Log.h"
#include "rewardsdk/net/DESUtil.h"

RewardBackend::RewardBackend(BackendConfig config, std::filesystem::path database, BackendClock clock)
    : m_config(std::move(config)), m_database(std::move(database)), m_clock(std::move(clock)) {}

RewardBackend::~RewardBackend() { Stop(); }

bool RewardBackend::Prepare(const std::string& host, int port) {
  if (const std::string problem = m_config.CheckKeys(); !problem.empty()) {
    engine::log::Error("backend: cannot serve: {}", problem);
    return false;
  }
  if (!DESUtil::Available()) {
    engine::log::Error("backend: cannot serve the strategy service: DES (OpenSSL's legacy provider) is missing");
    return false;
  }
  m_store = BackendStore::Open(m_database);
  if (!m_store) return false;
  m_server = std::make_unique<httplib::Server>();
  m_account = std::make_unique<AccountService>(m_config, *m_store, m_clock);
  m_game = std::make_unique<GameService>(m_config, *m_store, m_clock);
  m_strategy = std::make_unique<StrategyService>(m_config, *m_store);
  m_account->Register(*m_server, m_mutex);
  m_game->Register(*m_server, m_mutex);
  m_strategy->Register(*m_server, m_mutex);
  m_server->set_keep_alive_timeout(2);
  m_server->set_tcp_nodelay(true);
  m_server->set_payload_max_length(1 << 20);
  m_server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    engine::log::Debug("backend: {} {} -> {}", req.method, req.path, res.status);
  });

  m_host = host;
  m_port = port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
  if (m_port < 0) {
    engine::log::Error("backend: cannot listen on {}:{}", host, port);
    return false;
  }
  return true;
}

bool RewardBackend::Start(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  while (!m_server->is_running()) std::this_thread::yield();
  engine::log::Info("backend: serving on {}", BaseUrl());
  return true;
}

bool RewardBackend::Listen(const std::string& host, int port) {
  if (!Prepare(host, port)) return false;
  engine::log::Info("backend: serving on {}", BaseUrl());
  return m_server->listen_after_bind();
}

void RewardBackend::Stop() {
  if (m_server) m_server->stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string RewardBackend::BaseUrl() const {
  const bool ipv6 = m_host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
}
