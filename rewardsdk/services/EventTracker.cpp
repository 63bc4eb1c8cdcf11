/*
 * Turns one tracking call into either a static call on the app's Android helper or a JSON record
 * for the push service's event log. Both Track overloads meet in Send, which counts the event,
 * renders the dictionary to text and then picks the branch by platform. The helper is looked up
 * through Controller at each use, so on Android an event sent while it is absent is counted but
 * goes nowhere. Init shares only that lookup with Send, which never reads isInitialized.
 */
#include "rewardsdk/services/EventTracker.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/platform/NativeClass.h"
#include "engine/platform/PushAnalytics.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/services/Controller.h"

namespace {

// Null both when the controller is gone and when it holds no helper, so callers need a single
// check.
std::shared_ptr<engine::NativeClass> NativeUtils() {
  Controller* controller = Controller::Instance.Get();
  return controller ? controller->AndroidUtils : nullptr;
}

// An empty monostate keeps an absent text distinct from an empty string on the native side.
engine::NativeValue Native(const EventTracker::Text& text) {
  return text ? engine::NativeValue(*text) : engine::NativeValue(std::monostate{});
}

nlohmann::ordered_json Json(const EventTracker::Text& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

bool OnAndroid() { return DeviceUtil::Platform() == RuntimePlatform::Android; }

}  // namespace

// A missing dictionary gives null, an empty one gives {}. The pair adType and fb gives
// {"adType":"fb"}. The replace handler swaps invalid UTF-8 for the replacement character, where
// the default handler would make dump throw.
std::string EventTracker::InfoJson(const std::optional<TextMap>& dic) {
  if (!dic) return "null";
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : *dic) object[key] = value;
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventTracker::Init(const std::string& appKey, const std::string& channelCode, const std::string& userId,
                        bool wlKey) {
  if (isInitialized) return;
  engine::log::Info("EventTracker Init");
  if (!OnAndroid()) return;
  const auto utils = NativeUtils();
  if (!utils) return;
  utils->CallStatic("initSdk", {appKey, channelCode, userId, wlKey});
  // Set only after the native call, so an Init that found no helper can be repeated later.
  isInitialized = true;
}

void EventTracker::Track(std::string_view eventName, const Text& eventId, const Text& eventValue,
                         const Text& configVersionId, const std::optional<TextMap>& dic) {
  Send(eventName, eventId, eventValue, configVersionId, std::nullopt, dic);
}

void EventTracker::Track(std::string_view eventName, const Text& eventId, const Text& eventValue,
                         const Text& configVersionId, const Text& eventStatus, const Text& errorMsg,
                         const std::optional<TextMap>& dic) {
  Send(eventName, eventId, eventValue, configVersionId, std::pair{eventStatus, errorMsg}, dic);
}

void EventTracker::Send(std::string_view eventName, const Text& eventId, const Text& eventValue,
                        const Text& configVersionId, const std::optional<std::pair<Text, Text>>& statusAndError,
                        const std::optional<TextMap>& dic) {
  engine::log::Info("EventTracker：{}", eventName);
  ++s_tracked;
  const std::string info = InfoJson(dic);
  if (!OnAndroid()) {
    nlohmann::ordered_json params{{EVENT_ID, Json(eventId)}, {EVENT_VALUE, Json(eventValue)},
                                  {CONFIG_VERSION_ID, Json(configVersionId)}};
    if (statusAndError) {
      params[EVENT_STATUS] = Json(statusAndError->first);
      params[EVENT_MSG] = Json(statusAndError->second);
    }
    // The dictionary goes in as a string holding JSON, not as a nested object, so both platforms
    // carry the same text.
    params[EVENT_INFO] = info;
    engine::PushAnalytics::LogEvent(eventName, std::move(params));
    return;
  }
  const auto utils = NativeUtils();
  if (!utils) return;
  // The arguments are positional: name, id, value and version, then status and message in the full
  // form, and the dictionary text last. That makes five arguments or seven.
  std::vector<engine::NativeValue> args{std::string(eventName), Native(eventId), Native(eventValue),
                                        Native(configVersionId)};
  if (statusAndError) {
    args.push_back(Native(statusAndError->first));
    args.push_back(Native(statusAndError->second));
  }
  args.emplace_back(info);
  utils->CallStatic("trackEvent", args);
}
