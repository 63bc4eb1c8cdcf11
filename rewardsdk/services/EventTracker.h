#pragma once
// The reward SDK's one entry point for tracking events (reward box, wallet, push messages, ad funnel). On
// Android the event goes to the app's native helper class; elsewhere to the push-messaging service's event
// log ("events.jsonl" in the data folder). Absent texts stay absent (null), an absent dictionary becomes the
// JSON text null. Track does not wait for Init.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "rewardsdk/wire/TextMap.h"

class EventTracker {
 public:
  using Text = std::optional<std::string>;

  static inline bool isInitialized = false;
  static constexpr const char* EVENT_ID = "eventId";
  static constexpr const char* EVENT_VALUE = "eventValue";
  static constexpr const char* CONFIG_VERSION_ID = "configVersionId";
  static constexpr const char* EVENT_INFO = "eventInfo";
  static constexpr const char* EVENT_STATUS = "eventStatus";
  static constexpr const char* EVENT_MSG = "errorMsg";

  // Starts the native tracker on Android, once; elsewhere only logs.
  static void Init(const std::string& appKey, const std::string& channelCode, const std::string& userId, bool wlKey);
  static void Track(std::string_view eventName, const Text& eventId = std::nullopt, const Text& eventValue = std::nullopt,
                    const Text& configVersionId = std::nullopt, const std::optional<TextMap>& dic = std::nullopt);
  static void Track(std::string_view eventName, const Text& eventId, const Text& eventValue, const Text& configVersionId,
                    const Text& eventStatus, const Text& errorMsg, const std::optional<TextMap>& dic);

  // Events tracked in this process, on either branch.
  static std::uint64_t trackedCount() { return s_tracked; }
  // The JSON text of a dictionary: an object keeping the pairs' order, or null.
  static std::string InfoJson(const std::optional<TextMap>& dic);

 private:
  // Both forms: the status and error message only in the full one.
  static void Send(std::string_view eventName, const Text& eventId, const Text& eventValue, const Text& configVersionId,
                   const std::optional<std::pair<Text, Text>>& statusAndError, const std::optional<TextMap>& dic);
  static inline std::uint64_t s_tracked = 0;
};
