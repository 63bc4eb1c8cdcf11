/*
 * Counts events for the running app and, given a data folder, writes them through an EventLog.
 * Count and log sit in one app subsystem, so another app starts from zero with its own.
 */
#include "engine/platform/PushAnalytics.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/platform/EventLog.h"

namespace engine {
namespace {

// Owned by the app, so the log is flushed and closed when the app ends.
class PushAnalyticsLog : public Subsystem {
 public:
  explicit PushAnalyticsLog(const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) log = std::make_unique<EventLog>(EventLogSettings{.file = dataDir / PushAnalytics::kFileName});
  }
  std::unique_ptr<EventLog> log;
  std::uint64_t logged = 0;
};

// LogEvent passes true; Flush and LoggedCount pass false, so that asking does not open a log.
// Without an app the answer is null and LogEvent drops the event uncounted.
PushAnalyticsLog* Current(bool create) {
  App* app = App::Current();
  if (!app) return nullptr;
  if (auto* existing = app->GetSubsystem<PushAnalyticsLog>()) return existing;
  if (!create) return nullptr;
  return &app->AddSubsystem(std::make_unique<PushAnalyticsLog>(app->config().dataDir));
}

}  // namespace

void PushAnalytics::LogEvent(std::string_view name, nlohmann::ordered_json params) {
  PushAnalyticsLog* sink = Current(true);
  if (!sink) return;
  ++sink->logged;
  if (sink->log) sink->log->Write(name, std::move(params));
}

void PushAnalytics::Flush() {
  if (PushAnalyticsLog* sink = Current(false); sink && sink->log) sink->log->Flush();
}

// Built from the config and not from the open log, so the path is known before the first event.
std::filesystem::path PushAnalytics::File() {
  App* app = App::Current();
  return app && !app->config().dataDir.empty() ? app->config().dataDir / kFileName : std::filesystem::path();
}

std::uint64_t PushAnalytics::LoggedCount() {
  PushAnalyticsLog* sink = Current(false);
  return sink ? sink->logged : 0;
}

}  // namespace engine
