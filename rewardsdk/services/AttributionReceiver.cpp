/*
 * Turns the attribution service's native messages into an acquisition channel. OnNativeMessage
 * routes by method name; a success text goes to ChannelOf, which flattens the JSON with TextPairs
 * and picks the channel. A text that yields no channel changes nothing and triggers no event.
 */
#include "rewardsdk/services/AttributionReceiver.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/platform/InstallAttribution.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/services/EventDispatcher.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/services/ZTEventConst.h"
#include "rewardsdk/wire/TextMap.h"

namespace {

// A flat JSON object; texts stay texts, flags and numbers become their JSON text, nulls are left out.
std::optional<TextMap> TextPairs(const std::string& json) {
  // With exceptions switched off, malformed text gives a discarded value, which fails the object
  // test below instead of throwing.
  const nlohmann::ordered_json data = nlohmann::ordered_json::parse(json, nullptr, false);
  if (!data.is_object()) return std::nullopt;
  TextMap pairs;
  for (const auto& [key, value] : data.items()) {
    // A JSON true becomes the text "true", so ChannelOf's is_fb test matches a flag and a text
    // alike. A single nested object or array rejects the whole data.
    if (value.is_string()) pairs[key] = value.get<std::string>();
    else if (value.is_boolean() || value.is_number()) pairs[key] = value.dump();
    else if (!value.is_null()) return std::nullopt;
  }
  return pairs;
}

}  // namespace

std::optional<std::string> AttributionReceiver::ChannelOf(const std::string& conversionData) {
  const auto data = TextPairs(conversionData);
  if (!data) {
    engine::log::Error("conversion data is not a flat JSON object of texts; the channel stays as it was");
    return std::nullopt;
  }
  auto value = [&](const char* key) -> std::optional<std::string> {
    auto it = data->find(key);
    if (it == data->end()) return std::nullopt;
    return it->second;
  };
  // A non-empty media_source wins. An empty one with is_fb true gives "Facebook_Ads", otherwise
  // the agency if there is one. af_status is read only when media_source is absent or null, not
  // when it is empty.
  std::optional<std::string> channel;
  if (auto source = value("media_source")) {
    if (!source->empty()) channel = source;
    else if (value("is_fb") == "true") channel = "Facebook_Ads";
    else channel = value("agency");
  } else {
    channel = value("af_status");
  }
  if (!channel) engine::log::Error("conversion data names no channel; the channel stays as it was");
  return channel;
}

void AttributionReceiver::OnConversionDataSuccess(const std::string& conversionData) {
  engine::log::Info("conversion data: {}", conversionData);
  if (conversionData.empty()) return;
  const auto channel = ChannelOf(conversionData);
  if (!channel) return;
  // Both copies are written before the event, because its handlers run inside TriggerEvent and may
  // read the channel.
  Net::deviceInfo.channel = *channel;
  engine::Prefs::SetString(Net::CHANNEL_KEY, *channel);
  EventDispatcher::TriggerEvent<>(ZTEventConst::FetchChannelComplete);
}

void AttributionReceiver::OnConversionDataFail(const std::string& error) {
  engine::log::Warn("conversion data failed: {}", error);
}

void AttributionReceiver::OnNativeMessage(std::string_view method, const std::string& text) {
  if (method == engine::InstallAttribution::kConversionMessage) OnConversionDataSuccess(text);
  else if (method == engine::InstallAttribution::kFailureMessage) OnConversionDataFail(text);
}
