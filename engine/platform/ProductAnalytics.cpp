/*
 * Checks analytics events and passes the accepted ones to the log, to an optional JSON Lines file
 * and to subscribers. Initialize must succeed first: it picks the running platform's keys, opens
 * the file and gives the session its id, which the progression and design events then carry. Both
 * kinds of event are validated in full before Record counts them, so a refused event leaves no
 * trace but its log line. Shutdown closes the session, after which Initialize can start another.
 */
#include "engine/platform/ProductAnalytics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/ProductAnalyticsObject.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct State {
  ProductAnalyticsSettings settings;
  std::unique_ptr<EventLog> log;
  bool initialized = false;
  std::string sessionId;
  double sessionStart = 0.0;
  // Reset by Initialize and not by Shutdown, so the count of an ended session can still be read.
  std::uint64_t sent = 0;
  Event<const nlohmann::ordered_json&> recorded;
};

State& state() {
  static State s;
  return s;
}

// Draws 32 numbers from 0 to 15 and uses each as an index into the hex digits, so 11 adds 'b'; the
// id is 128 random bits as text.
std::string NewSessionId() {
  std::random_device device;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(device)];
  return id;
}

// The ranges are spelled out so that the answer does not depend on the locale. The length counts
// bytes, and a letter outside ASCII is refused. The ':' is left out of the set on purpose: it
// separates names in design events and in the joined log text.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" -_.()!?").find(c) != std::string_view::npos;
  });
}

// Undefined and values outside the enum share one text, which the refusal message needs, since it
// is built for invalid statuses too.
std::string_view StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    case ProgressionStatus::Undefined: break;
  }
  return "undefined";
}

void Record(std::string_view kind, nlohmann::ordered_json params, const std::string& summary) {
  State& s = state();
  ++s.sent;
  // Both settings must be on for an Info line; switching either one off lowers it to Debug.
  if (s.settings.infoLogBuild && s.settings.infoLogEditor) log::Info("analytics: {}", summary);
  else log::Debug("analytics: {}", summary);
  // Has to come before the next line, which moves params away. Without a data folder there is no
  // log, yet the event is still counted above and sent to the subscribers.
  if (s.log) s.log->Write(kind, params);
  nlohmann::ordered_json line = {{"event", kind}, {"params", std::move(params)}};
  s.recorded.Invoke(line);
}

}  // namespace

const ProductAnalyticsPlatform* ProductAnalyticsSettings::Find(RuntimePlatform platform) const {
  auto it = std::find_if(platforms.begin(), platforms.end(),
                         [platform](const ProductAnalyticsPlatform& p) { return p.platform == platform; });
  // Points into the platforms vector, so adding or removing a platform can invalidate the answer.
  return it == platforms.end() ? nullptr : &*it;
}

void ProductAnalyticsSettings::AddOrUpdatePlatform(const ProductAnalyticsPlatform& entry) {
  auto it = std::find_if(platforms.begin(), platforms.end(),
                         [&](const ProductAnalyticsPlatform& p) { return p.platform == entry.platform; });
  if (it == platforms.end()) platforms.push_back(entry);
  else *it = entry;
}

void ProductAnalyticsSettings::RemovePlatform(RuntimePlatform platform) {
  std::erase_if(platforms, [platform](const ProductAnalyticsPlatform& p) { return p.platform == platform; });
}

ProductAnalyticsSettings& ProductAnalytics::settings() { return state().settings; }

void ProductAnalytics::RegisterTemplate() {
  Resources::RegisterPrefab(TEMPLATE_PATH, [](Scene& scene, Transform* parent) {
    GameObject* object = scene.CreateObject("ProductAnalytics", parent);
    object->SetActive(false);
    object->AddComponent<ProductAnalyticsObject>();
    return object;
  });
}

// A second call during a session returns true at once and does not look at the keys again, so keys
// changed meanwhile count from the next session. A refusal returns before the state is touched and
// can be retried once the keys are set.
bool ProductAnalytics::Initialize() {
  State& s = state();
  if (s.initialized) return true;
  const RuntimePlatform platform = Application::platform();
  const ProductAnalyticsPlatform* keys = s.settings.Find(platform);
  if (!keys || keys->gameKey.empty() || keys->secretKey.empty()) {
    log::Error("analytics: no game key and secret key for {}, events are not recorded", ToString(platform));
    return false;
  }
  App* app = App::Current();
  // Without an app or a data folder the log stays null and the session still starts.
  if (app && !app->config().dataDir.empty()) {
    EventLogSettings file;
    file.file = app->config().dataDir / FILE_NAME;
    file.rotateBytes = s.settings.rotateBytes;
    s.log = std::make_unique<EventLog>(file);
  }
  s.initialized = true;
  s.sessionId = NewSessionId();
  s.sessionStart = Time::unscaledTime();
  s.sent = 0;
  log::Info("analytics: session started ({}, build {})", ToString(platform), keys->build);
  if (s.log)
    s.log->Write("session_start", {{"session_id", s.sessionId},
                                   {"game_key", keys->gameKey},
                                   {"build", keys->build},
                                   {"platform", ToString(platform)}});
  return true;
}

bool ProductAnalytics::IsInitialized() { return state().initialized; }

bool ProductAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                           std::string_view progression02, std::string_view progression03,
                                           std::optional<int> score) {
  State& s = state();
  if (!s.initialized) {
    log::Warn("analytics: progression event refused, the service is not initialised");
    return false;
  }
  // The first name goes in even when empty, so that ValidName refuses it below; an empty second or
  // third name means it was not given.
  std::vector<std::string_view> names{progression01};
  if (!progression02.empty()) names.push_back(progression02);
  if (!progression03.empty()) names.push_back(progression03);
  // Needed because the list hides a hole: "Game", "", "boss" becomes two valid names, and only
  // this test notices that the second was skipped.
  const bool gap = progression02.empty() && !progression03.empty();
  const bool valid = status != ProgressionStatus::Undefined && !gap &&
                     std::all_of(names.begin(), names.end(), [](std::string_view n) { return ValidName(n); });
  std::string joined;
  // Puts ':' before each name but the first: "Game" and "level_001" give "Game:level_001". It is
  // built before the validity test because the refusal message quotes it.
  for (std::string_view name : names) (joined += joined.empty() ? "" : ":") += name;
  if (!valid) {
    log::Error("analytics: progression event {} \"{}\" refused: one to three names of 1 to 64 letters, digits, "
               "blanks or - _ . ( ) ! ?, none skipped",
               StatusName(status), joined);
    return false;
  }
  nlohmann::ordered_json params = {{"session_id", s.sessionId},
                                   {"status", StatusName(status)},
                                   {"progression", nlohmann::ordered_json::array()}};
  for (std::string_view name : names) params["progression"].push_back(name);
  if (score) params["score"] = *score;
  Record("progression", std::move(params),
         std::string("progression ") + std::string(StatusName(status)) + " " + joined +
             (score ? " score " + std::to_string(*score) : ""));
  return true;
}

bool ProductAnalytics::NewDesignEvent(std::string_view eventId, std::optional<float> value) {
  State& s = state();
  if (!s.initialized) {
    log::Warn("analytics: design event refused, the service is not initialised");
    return false;
  }
  int parts = 0;
  bool valid = true;
  // Cuts the id at each ':'. For "Shop:Buy" the first pass checks "Shop" with the colon at 4, the
  // second starts at 5 and checks "Buy", giving two parts. An empty id, a doubled colon or one at
  // either end yields an empty part, which ValidName refuses.
  for (size_t start = 0;;) {
    const size_t colon = eventId.find(':', start);
    // With no colon left, npos as the length takes the rest of the text.
    valid = valid && ValidName(eventId.substr(start, colon == std::string_view::npos ? colon : colon - start));
    ++parts;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // JSON has no notation for infinity or NaN, so such a value is refused here instead of reaching
  // the file as null.
  if (!valid || parts > 5 || (value && !std::isfinite(*value))) {
    log::Error("analytics: design event \"{}\" refused: one to five parts joined by ':', each of 1 to 64 letters, "
               "digits, blanks or - _ . ( ) ! ?, and a finite value",
               eventId);
    return false;
  }
  nlohmann::ordered_json params = {{"session_id", s.sessionId}, {"event_id", eventId}};
  if (value) params["value"] = *value;
  Record("design", std::move(params),
         "design " + std::string(eventId) + (value ? " " + nlohmann::json(*value).dump() : ""));
  return true;
}

std::uint64_t ProductAnalytics::eventsSent() { return state().sent; }

Event<const nlohmann::ordered_json&>& ProductAnalytics::eventRecorded() { return state().recorded; }

// Asks the open log, so the path is also empty before Initialize and after Shutdown.
std::filesystem::path ProductAnalytics::file() {
  const State& s = state();
  return s.log ? s.log->file() : std::filesystem::path{};
}

void ProductAnalytics::Flush() {
  if (state().log) state().log->Flush();
}

// The closing line needs the log, the id and the start time, so it is written before they are
// cleared. The length is held at zero or more in case the clock reads earlier than at the start. A
// repeated call finds no session and writes no second closing line. Settings and subscribers are
// kept for the next session.
void ProductAnalytics::Shutdown() {
  State& s = state();
  if (s.initialized && s.log)
    s.log->Write("session_end",
                 {{"session_id", s.sessionId}, {"length_s", std::max(0.0, Time::unscaledTime() - s.sessionStart)}});
  s.log.reset();
  s.initialized = false;
  s.sessionId.clear();
}

}  // namespace engine
