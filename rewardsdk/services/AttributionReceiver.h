#pragma once
// The install-attribution service's callback receiver, on a persistent object of the name the service is
// told at start. Its conversion data sets the acquisition channel: stored under "DUZUR_CHANNEL", copied
// into the device facts, and announced as FetchChannelComplete. Data of another shape keeps the stored
// channel.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/NativeMessageReceiver.h"

class AttributionReceiver : public engine::Component, public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kObjectName = "AttributionReceiver";

  void OnConversionDataSuccess(const std::string& conversionData);
  void OnConversionDataFail(const std::string& error);
  void OnNativeMessage(std::string_view method, const std::string& text) override;

  // The channel that conversion data names, or none (after one log line) when it names none.
  static std::optional<std::string> ChannelOf(const std::string& conversionData);
};
