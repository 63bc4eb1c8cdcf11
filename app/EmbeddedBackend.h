#pragma once
// What "embedded" in the reward SDK's base URLs means for this game: the reference backend in this process.
// The program adds one to its app; the backend starts the first time a client asks for its URL, on a free
// loopback port, with its database in the app's data folder, and stops with the app. Its keys are the game's:
// generated at random for a fresh data folder and kept there in "reward-keys.json" (owner read/write only), or
// in memory for a run without a data folder.
#include <optional>
#include <string>

#include "backend/BackendConfig.h"
#include "engine/app/App.h"
#include "rewardsdk/net/ZTBackendHost.h"

namespace mosaic {

class EmbeddedBackend : public ZTBackendHost {
 public:
  static constexpr const char* kKeysFile = "reward-keys.json";
  static constexpr const char* kDatabaseFile = "reward-backend.db";

  // `settings` gives the backend its envelopes, withdrawal options, withdrawals and strategies (its keys
  // are always the game's); without, it runs on its defaults.
  explicit EmbeddedBackend(engine::App& app, std::optional<BackendConfig> settings = std::nullopt)
      : m_app(app), m_settings(std::move(settings)) {}

  void FillKeys(ZTConfig& config) override;
  std::string BaseUrl(const ZTConfig& config) override;
  bool started() const { return m_server != nullptr; }
  // Wall time its start took (keys, database, listening socket), for the start-up report; 0 before.
  double startMilliseconds() const { return m_startMilliseconds; }

 private:
  class Server;

  engine::App& m_app;
  std::optional<BackendConfig> m_settings;
  Server* m_server = nullptr;  // owned by the app, as a subsystem of its own once started
  double m_startMilliseconds = 0.0;
};

}  // namespace mosaic
