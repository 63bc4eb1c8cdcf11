/*
 * Supplies keys for the settings record and runs a RewardBackend as a subsystem of the app. The
 * constructor copies the keys from the settings as they stand, so FillKeys has to complete the
 * record first for both sides to hold the same values. ResolveUrl finds the subsystem or creates
 * it. Log lines pass from the backend through a locked queue, which is emptied into the engine log
 * after the start, in each frame and at destruction.
 */
#include "rewardsdk/net/ZTEmbeddedBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "backend/RewardBackend.h"
#include "engine/log/Log.h"
#include "engine/net/WebClient.h"
#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/net/ZTConfig.h"

namespace {

struct SharedKeys {
  std::string appToken;
  std::string PPPPP;
  std::string VVVVV;
  std::string strategyKeySalt;
};

// The two lengths of 16 must agree with the check in ReadKeys, or a saved file would be refused on
// the next run.
SharedKeys GenerateKeys() {
  return SharedKeys{SecureRandom::Alphanumeric(32), SecureRandom::Alphanumeric(16), SecureRandom::Alphanumeric(16),
                    SecureRandom::Alphanumeric(17)};
}

// All or nothing: the result is empty unless all four keys are present as non-empty strings.
// Parsing runs with exceptions off, so an unreadable or malformed file gives a value that is not
// an object and ends at the first check.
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
  // O_EXCL makes the open fail if the file already exists, so keys stored meanwhile by another
  // process are never overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  // A short write counts as a failure, and fsync must also succeed before the keys are reported as
  // stored.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return written && synced;
}

SharedKeys KeysOf(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    // Generated once per process, so settings loaded again after a Reset receive the same keys as
    // before.
    static const SharedKeys memoryKeys = GenerateKeys();
    return memoryKeys;
  }
  const std::filesystem::path file = dataDir / ZTEmbeddedBackend::kKeysFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto keys = ReadKeys(file)) {
      // Narrows the permissions again on every successful read, in case the file was copied or
      // changed since it was written. An error here is ignored and the keys are still used.
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace, ec);
      return *keys;
    }
    // Someone else's or a damaged file: left alone, and this run uses keys of its own.
    engine::log::Error("{} is not a keys file; the embedded backend uses fresh keys for this run", file.string());
    return GenerateKeys();
  }
  SharedKeys keys = GenerateKeys();
  // The error code is not checked here: if the folder cannot be made, opening the file in
  // WriteKeys fails and that is logged.
  std::filesystem::create_directories(dataDir, ec);
  if (!WriteKeys(file, keys))
    engine::log::Error("{} cannot be written; the embedded backend's keys last for this run only", file.string());
  return keys;
}

}  // namespace

void ZTEmbeddedBackend::FillKeys(ZTConfig& config, const std::filesystem::path& dataDir) {
  // With all four keys set in the settings, the keys file is neither read nor created.
  if (!config.appToken.empty() && !config.PPPPP.empty() && !config.VVVVV.empty() && !config.strategyKeySalt.empty())
    return;
  const SharedKeys keys = KeysOf(dataDir);
  // Only empty fields are filled. With appToken set and the other three empty, appToken stays and
  // three values come from the stored set.
  if (config.appToken.empty()) config.appToken = keys.appToken;
  if (config.PPPPP.empty()) config.PPPPP = keys.PPPPP;
  if (config.VVVVV.empty()) config.VVVVV = keys.VVVVV;
  if (config.strategyKeySalt.empty()) config.strategyKeySalt = keys.strategyKeySalt;
}

std::string ZTEmbeddedBackend::ResolveUrl(const std::string& baseUrl) {
  if (baseUrl != ZTConfig::kEmbedded) return baseUrl;
  engine::App* app = engine::App::Current();
  const ZTConfig* config = ZTConfig::Instance();
  if (!app || !config) {
    engine::log::Error("the embedded backend needs a running app and the ZTConfig settings");
    return std::string();
  }
  // A backend that failed to start is still found here, so later calls return its empty URL
  // without another attempt.
  if (auto* running = app->GetSubsystem<ZTEmbeddedBackend>()) return running->baseUrl();
  // The web client goes first so that it is also destroyed first: its kept-alive connections close before
  // the backend stops, which then need not wait for them to time out.
  engine::WebClient::Of(*app);
  return app->AddSubsystem(std::make_unique<ZTEmbeddedBackend>(*config, app->config().dataDir)).baseUrl();
}

ZTEmbeddedBackend::ZTEmbeddedBackend(const ZTConfig& config, const std::filesystem::path& dataDir) {
  BackendConfig backendConfig;
  backendConfig.appKey = config.appKey;
  backendConfig.appToken = config.appToken;
  backendConfig.PPPPP = config.PPPPP;
  backendConfig.VVVVV = config.VVVVV;
  backendConfig.strategyKeySalt = config.strategyKeySalt;
  // The sink only queues lines, because it can run on the backend's thread. It captures the
  // queue's address, so the queue must stay in place as long as the backend lives.
  BackendLog log([queue = &m_log](engine::log::Level level, std::string line) {
    std::lock_guard lock(queue->mutex);
    queue->lines.emplace_back(level, std::move(line));
  });
  m_backend = std::make_unique<RewardBackend>(std::move(backendConfig),
                                              dataDir.empty() ? std::filesystem::path() : dataDir / kDatabaseFile,
                                              SystemMilliseconds, std::move(log));
  // Port 0 lets the system choose a free port, so the URL can be asked for only after Start has
  // succeeded.
  if (m_backend->Start("127.0.0.1", 0)) m_baseUrl = m_backend->BaseUrl();
  // Flushed before the check below, so the backend's own lines about a failed start come ahead of
  // the summary.
  FlushLog();
  if (m_baseUrl.empty()) engine::log::Error("the embedded reward backend did not start; reward requests will fail");
}

ZTEmbeddedBackend::~ZTEmbeddedBackend() {
  // The backend is destroyed before the flush, so that lines it logs while stopping are still
  // written out.
  m_backend.reset();
  FlushLog();
}

void ZTEmbeddedBackend::BeginFrame() { FlushLog(); }

void ZTEmbeddedBackend::FlushLog() {
  std::vector<std::pair<engine::log::Level, std::string>> lines;
  {
    std::lock_guard lock(m_log.mutex);
    // Swapping keeps the lock short: the lines are written after it is released, and the backend's
    // thread does not wait for the engine log.
    lines.swap(m_log.lines);
  }
  for (const auto& [level, line] : lines) engine::log::Write(level, line);
}
