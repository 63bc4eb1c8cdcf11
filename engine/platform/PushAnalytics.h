#pragma once
// The analytics event log that comes with the push-messaging service: events appended as JSON Lines to
// "events.jsonl" in the running app's data folder (see EventLog for the line format and the guarantees).
// The log belongs to the app: it opens on the first event and is flushed and closed with the app. An app
// without a data folder keeps no log; its events are only counted.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class PushAnalytics {
 public:
  static constexpr const char* kFileName = "events.jsonl";

  static void LogEvent(std::string_view name, nlohmann::ordered_json params = nlohmann::ordered_json::object());
  // Waits until the events logged so far are on file (tests, reports).
  static void Flush();
  // The running app's log file; empty without a data folder.
  static std::filesystem::path File();
  // Events logged by the running app.
  static std::uint64_t LoggedCount();
};

}  // namespace engine
