#pragma once
// Desktop stand-in of a phone product analytics service: a session started with the game key and secret
// key of the running platform, progression events (start, complete or fail, one to three names, an
// optional score) and design events (a name of one to five parts joined by ':', an optional value).
// Events are appended as JSON Lines to <data>/analytics.jsonl through an EventLog, off the frame; headless
// runs without a data folder keep only the counts. The secret key is checked for presence and never
// written or logged.
//   ProductAnalytics::settings().AddOrUpdatePlatform({RuntimePlatform::LinuxPlayer, "game-key", "secret", "1.0"});
//   ProductAnalytics::Initialize();
//   ProductAnalytics::NewProgressionEvent(ProgressionStatus::Start, "Game", "level_001");
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/platform/Application.h"

namespace engine {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct ProductAnalyticsPlatform {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string gameKey;
  std::string secretKey;
  std::string build;
};

struct ProductAnalyticsSettings {
  std::vector<ProductAnalyticsPlatform> platforms;
  bool infoLogBuild = true;   // an Info line per event; off, they are Debug lines
  bool infoLogEditor = true;  // the same while developing
  std::uintmax_t rotateBytes = 4u << 20;

  const ProductAnalyticsPlatform* Find(RuntimePlatform platform) const;
  // Adds the platform when absent, then sets its keys and build.
  void AddOrUpdatePlatform(const ProductAnalyticsPlatform& entry);
  void RemovePlatform(RuntimePlatform platform);
};

class ProductAnalytics {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  // The service's object template: an inactive object with a ProductAnalyticsObject.
  static constexpr const char* TEMPLATE_PATH = "ProductAnalytics/ProductAnalytics";
  static void RegisterTemplate();

  static ProductAnalyticsSettings& settings();

  // Starts a session with the running platform's keys and opens the event file. False, with one log
  // line, when that platform has no game key or no secret key; events are then refused.
  static bool Initialize();
  static bool IsInitialized();

  // The names are checked: one to 64 letters, digits, blanks or - _ . ( ) ! ? each; a third name needs a
  // second. A refused event is logged and not counted.
  static bool NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02 = {}, std::string_view progression03 = {},
                                  std::optional<int> score = std::nullopt);
  static bool NewDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt);

  // Progression and design events accepted since Initialize.
  static std::uint64_t eventsSent();
  // Every accepted event as written (the debug console lists them).
  static Event<const nlohmann::ordered_json&>& eventRecorded();
  // The event file, or empty without a data folder.
  static std::filesystem::path file();

  // Waits until every event so far is on file.
  static void Flush();
  // Ends the session (a closing line with its length), writes what is queued and forgets the session.
  static void Shutdown();
};

}  // namespace engine
