#pragma once
// The reference backend run inside the game when the settings' base URLs say "embedded": started on a free
// loopback port before the first request, owned by the running app (stopped with it), its database in the
// app's data folder. Its keys are the game's: generated at random for a fresh data folder and kept there in
// "reward-keys.json" (owner read/write only), or in memory for a run without a data folder.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"

class RewardBackend;
class ZTConfig;

class ZTEmbeddedBackend : public engine::Subsystem {
 public:
  static constexpr const char* kKeysFile = "reward-keys.json";
  static constexpr const char* kDatabaseFile = "reward-backend.db";

  // Fills the shared secrets the record leaves empty (appToken, PPPPP, VVVVV, strategyKeySalt).
  static void FillKeys(ZTConfig& config, const std::filesystem::path& dataDir);
  // "embedded" becomes the base URL of the running app's backend, started on first use; any other base URL
  // is returned as it is. Empty (after one log line) when the backend cannot run.
  static std::string ResolveUrl(const std::string& baseUrl);

  ZTEmbeddedBackend(const ZTConfig& config, const std::filesystem::path& dataDir);
  ~ZTEmbeddedBackend() override;
  const std::string& baseUrl() const { return m_baseUrl; }

  // The backend's log lines, written from its own thread, reach the engine log here on the main thread.
  void BeginFrame() override;

 private:
  struct LogQueue {
    std::mutex mutex;
    std::vector<std::pair<engine::log::Level, std::string>> lines;
  };
  void FlushLog();

  LogQueue m_log;  // outlives the backend, which writes to it until it has stopped
  std::unique_ptr<RewardBackend> m_backend;
  std::string m_baseUrl;
};
