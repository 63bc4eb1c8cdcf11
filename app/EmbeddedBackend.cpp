#include "app/EmbeddedBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/RewardBackend.h"
#include "engine/core/Time.h"
#include "engine/files/PrivateFiles.h"
#include "engine/log/Log.h"
#include "engine/net/WebClient.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/wire/SecureRandom.h"

namespace mosaic {
namespace {

struct SharedKeys {
  std::string appToken;
  std::string PPPPP;
  std::string VVVVV;
  std::string strategyKeySalt;
};

SharedKeys GenerateKeys() {
  return SharedKeys{SecureRandom::Alphanumeric(32), SecureRandom::Alphanumeric(16), SecureRandom::Alphanumeric(16),
                    SecureRandom::Alphanumeric(17)};
}

std::optional<SharedKeys> ReadKeys(const std::filesystem::path& file) {
  std::ifstream in(file);
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  SharedKeys keys;
  for (auto [name, value] : {std::pair{"appToken", &keys.appToken}, std::pair{"PPPPP", &keys.PPPPP},
                             std::pair{"VVVVV", &keys.VVVVV}, std::pair{"strategyKeySalt", &keys.strategyKeySalt}}) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    *value = it->get<std::string>();
  }
  if (keys.PPPPP.size() != 16 || keys.VVVVV.size() != 16) return std::nullopt;
  return keys;
}

// Written with owner-only permissions from the start, never readable by others even briefly.
bool WriteKeys(const std::filesystem::path& file, const SharedKeys& keys) {
  const std::string text = nlohmann::json{{"appToken", keys.appToken},
                                          {"PPPPP", keys.PPPPP},
                                          {"VVVVV", keys.VVVVV},
                                          {"strategyKeySalt", keys.strategyKeySalt}}
                               .dump(2) +
                           "\n";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return written && synced;
}

// The box amounts of a headless run: the same draws in the same order in every run, on any of the backend's
// threads (the game's web requests reach it one at a time, in a fixed order, so the order is the run's).
class SeededDraw {
 public:
  std::uint32_t Below(std::uint32_t bound) {
    std::lock_guard lock(m_mutex);
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(m_generator);
  }

 private:
  std::mutex m_mutex;
  std::mt19937 m_generator{1u};
};

SharedKeys KeysOf(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    static const SharedKeys memoryKeys = GenerateKeys();
    return memoryKeys;
  }
  const std::filesystem::path file = dataDir / EmbeddedBackend::kKeysFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto keys = ReadKeys(file)) {
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace, ec);
      return *keys;
    }
    // Someone else's or a damaged file: left alone, and this run uses keys of its own.
    engine::log::Error("{} is not a keys file; the embedded backend uses fresh keys for this run", file.string());
    return GenerateKeys();
  }
  SharedKeys keys = GenerateKeys();
  engine::PrivateFiles::CreateFolder(dataDir);
  if (!WriteKeys(file, keys))
    engine::log::Error("{} cannot be written; the embedded backend's keys last for this run only", file.string());
  return keys;
}

}  // namespace

// The running backend: a subsystem of its own, added after the app's web client so that it is also destroyed
// after it (the client's kept-alive connections close first, and the backend need not wait for them to time
// out). Its log lines, written from its own thread, reach the engine log here on the main thread.
class EmbeddedBackend::Server : public engine::Subsystem {
 public:
  Server(const ZTConfig& config, BackendConfig settings, const engine::App& app);
  ~Server() override;
  const std::string& baseUrl() const { return m_baseUrl; }
  void BeginFrame() override;

 private:
  struct LogQueue {
    std::mutex mutex;
    std::vector<std::pair<engine::log::Level, std::string>> lines;
  };
  void FlushLog();
  std::int64_t AppMilliseconds() const;

  // A headless run plays in simulated time, and so does its backend: intervals and delays pass with the
  // game's frames, however fast they are computed, and its chance draws are seeded, so the run repeats
  // exactly. A window plays in real time, on the system clock.
  bool m_simulated = false;
  std::int64_t m_startedAt = 0;
  std::shared_ptr<std::atomic<std::int64_t>> m_now = std::make_shared<std::atomic<std::int64_t>>(0);
  LogQueue m_log;  // outlives the backend, which writes to it until it has stopped
  std::unique_ptr<RewardBackend> m_backend;
  std::string m_baseUrl;
};

void EmbeddedBackend::FillKeys(ZTConfig& config) {
  if (!config.appToken.empty() && !config.PPPPP.empty() && !config.VVVVV.empty() && !config.strategyKeySalt.empty())
    return;
  const SharedKeys keys = KeysOf(m_app.config().dataDir);
  if (config.appToken.empty()) config.appToken = keys.appToken;
  if (config.PPPPP.empty()) config.PPPPP = keys.PPPPP;
  if (config.VVVVV.empty()) config.VVVVV = keys.VVVVV;
  if (config.strategyKeySalt.empty()) config.strategyKeySalt = keys.strategyKeySalt;
}

std::string EmbeddedBackend::BaseUrl(const ZTConfig& config) {
  if (!m_server) {
    const auto started = std::chrono::steady_clock::now();
    engine::WebClient::Of(m_app);
    m_server = &m_app.AddSubsystem(std::make_unique<Server>(config, m_settings.value_or(BackendConfig{}), m_app));
    m_startMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  return m_server->baseUrl();
}

EmbeddedBackend::Server::Server(const ZTConfig& config, BackendConfig backendConfig, const engine::App& app)
    : m_simulated(app.config().headless) {
  const std::filesystem::path& dataDir = app.config().dataDir;
  // The wall clock now, counted back to the app's time zero.
  m_startedAt = SystemMilliseconds() - std::llround(engine::Time::unscaledTime() * 1000.0);
  m_now->store(AppMilliseconds());
  backendConfig.appKey = config.appKey;
  backendConfig.appToken = config.appToken;
  backendConfig.PPPPP = config.PPPPP;
  backendConfig.VVVVV = config.VVVVV;
  backendConfig.strategyKeySalt = config.strategyKeySalt;
  // One player's requests: a few workers (and as many database connections) are plenty.
  if (backendConfig.server.threads == 0) backendConfig.server.threads = 4;
  // Withdrawals come due on the simulated clock; the requests that look at them settle them then, where a
  // job on the wall clock would settle them at moments no run repeats.
  if (m_simulated) backendConfig.withdrawals.settleEverySeconds = 0.0;
  BackendLog log([queue = &m_log](engine::log::Level level, std::string line) {
    std::lock_guard lock(queue->mutex);
    queue->lines.emplace_back(level, std::move(line));
  });
  // Payout addresses and push tokens: the database is its owner's only.
  const std::filesystem::path database = dataDir.empty() ? std::filesystem::path() : dataDir / kDatabaseFile;
  if (!database.empty()) engine::PrivateFiles::Prepare(database);
  m_backend = std::make_unique<RewardBackend>(std::move(backendConfig), database,
                                              m_simulated ? BackendClock([now = m_now] { return now->load(); })
                                                          : BackendClock(SystemMilliseconds),
                                              std::move(log));
  if (m_simulated)
    m_backend->SetAmountDraw([draw = std::make_shared<SeededDraw>()](std::uint32_t bound) { return draw->Below(bound); });
  if (m_backend->Start("127.0.0.1", 0)) m_baseUrl = m_backend->BaseUrl();
  FlushLog();
  if (m_baseUrl.empty()) engine::log::Error("the embedded reward backend did not start; reward requests will fail");
}

EmbeddedBackend::Server::~Server() {
  m_backend.reset();
  FlushLog();
}

std::int64_t EmbeddedBackend::Server::AppMilliseconds() const {
  return m_startedAt + std::llround(engine::Time::unscaledTime() * 1000.0);
}

void EmbeddedBackend::Server::BeginFrame() {
  if (m_simulated) m_now->store(AppMilliseconds());
  FlushLog();
}

void EmbeddedBackend::Server::FlushLog() {
  std::vector<std::pair<engine::log::Level, std::string>> lines;
  {
    std::lock_guard lock(m_log.mutex);
    lines.swap(m_log.lines);
  }
  for (const auto& [level, line] : lines) engine::log::Write(level, line);
}

}  // namespace mosaic
