#pragma once
// Desktop stand-in of a phone install-attribution service: it answers, once per start, with the install's
// conversion data as a JSON text, sent after a delay to the receiver object named at Start (its
// NativeMessageReceiver components hear "OnConversionData" on the main thread). The install's media source
// comes from the settings record "InstallAttribution" ({"mediaSource": "", "delaySeconds": 2}) or from the
// program (the game's --channel flag); none means an organic install. The delay runs on the app's frame
// time, so a headless run repeats exactly.
//   InstallAttribution::SetDevKey(key); InstallAttribution::Start(key, "AttributionReceiver");
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct InstallAttributionSettings {
  std::string mediaSource;  // empty: organic
  float delaySeconds = 2.0f;
  // Sent as it stands in place of the data built from mediaSource (tests of odd answers).
  std::optional<std::string> conversionData;
  // Bad members are logged and keep their defaults.
  static InstallAttributionSettings FromJson(const nlohmann::json& json);
};

class InstallAttribution {
 public:
  static constexpr const char* kConversionMessage = "OnConversionData";
  static constexpr const char* kFailureMessage = "OnConversionDataFail";

  // Settings come from the record "InstallAttribution" when Start finds none set before.
  static void SetSettings(const InstallAttributionSettings& settings);
  // Only a media source, over whatever the record says (the command line's choice).
  static void SetMediaSource(std::string_view mediaSource);

  // A developer key is 22 letters and digits; Start refuses any other.
  static void SetDevKey(std::string_view devKey);
  static void SetIsDebug(bool debug);
  static void SetAppId(std::string_view appId);
  // Answers once per app; false, after one log line, for a bad key or without a running app.
  static bool Start(std::string_view devKey, std::string_view receiverObject);
  static bool IsDebug();

  // The conversion data of an install from `mediaSource` (empty: organic).
  static std::string ConversionData(std::string_view mediaSource);
  static bool IsDevKey(std::string_view devKey);

  // Back to the state before Start (tests and app restarts).
  static void Shutdown();
};

}  // namespace engine
