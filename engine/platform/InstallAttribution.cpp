/*
 * Produces an install attribution answer locally: the setters fill one process-wide State, and
 * Start combines it with the settings into a JSON text and hands that to a subsystem of the
 * running App. The subsystem counts the delay down frame by frame and sends the text once through
 * NativeBridge. The media source and settings must therefore be set before Start; later changes do
 * not reach an answer already built.
 */
#include "engine/platform/InstallAttribution.h"

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct State {
  std::optional<InstallAttributionSettings> settings;
  std::optional<std::string> mediaSource;
  std::string devKey;
  std::string appId;
  bool debug = false;
};

State& state() {
  static State s;
  return s;
}

// Counts the delay down on the app's frame time, then sends the answer once.
class AttributionAnswer : public Subsystem {
 public:
  AttributionAnswer(std::string receiver, std::string data, float delay)
      : m_receiver(std::move(receiver)), m_data(std::move(data)), m_left(delay) {}
  void BeginFrame() override {
    if (m_sent) return;
    // With a delay of 0.5 and frames of 0.2 s, 0.3 and then 0.1 remain and the answer goes out on
    // the third frame; a delay of 0 sends it on the first.
    m_left -= Time::unscaledDeltaTime();
    if (m_left > 0.0f) return;
    m_sent = true;
    NativeBridge::SendMessage(m_receiver, InstallAttribution::kConversionMessage, m_data);
  }

 private:
  std::string m_receiver;
  std::string m_data;
  float m_left = 0.0f;
  bool m_sent = false;
};

}  // namespace

// Each field is checked by itself, so a bad one keeps its default and the other is still taken.
// conversionData is not read from the JSON and stays as the defaults have it.
InstallAttributionSettings InstallAttributionSettings::FromJson(const nlohmann::json& json) {
  InstallAttributionSettings s;
  if (!json.is_object()) {
    log::Error("InstallAttribution settings: not an object, using the defaults");
    return s;
  }
  if (auto it = json.find("mediaSource"); it != json.end()) {
    if (it->is_string()) s.mediaSource = it->get<std::string>();
    else log::Error("InstallAttribution settings: \"mediaSource\" must be a text, keeping an organic install");
  }
  if (auto it = json.find("delaySeconds"); it != json.end()) {
    if (it->is_number() && it->get<float>() >= 0.0f && it->get<float>() <= 600.0f) s.delaySeconds = it->get<float>();
    else log::Error("InstallAttribution settings: \"delaySeconds\" must be a number from 0 to 600, keeping {}", s.delaySeconds);
  }
  return s;
}

void InstallAttribution::SetSettings(const InstallAttributionSettings& settings) { state().settings = settings; }
void InstallAttribution::SetMediaSource(std::string_view mediaSource) { state().mediaSource = std::string(mediaSource); }
void InstallAttribution::SetDevKey(std::string_view devKey) { state().devKey = std::string(devKey); }
void InstallAttribution::SetIsDebug(bool debug) { state().debug = debug; }
void InstallAttribution::SetAppId(std::string_view appId) { state().appId = std::string(appId); }
bool InstallAttribution::IsDebug() { return state().debug; }

bool InstallAttribution::IsDevKey(std::string_view devKey) {
  if (devKey.size() != 22) return false;
  for (char c : devKey)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string InstallAttribution::ConversionData(std::string_view mediaSource) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  if (mediaSource.empty()) {
    data["af_status"] = "Organic";
  } else {
    data["af_status"] = "Non-organic";
    data["media_source"] = std::string(mediaSource);
    data["campaign"] = "desktop";
  }
  data["is_first_launch"] = "true";
  return data.dump();
}

bool InstallAttribution::Start(std::string_view devKey, std::string_view receiverObject) {
  State& s = state();
  App* app = App::Current();
  if (!app) return false;
  // One answer per App: a repeated Start reports success without looking at the new key or
  // receiver.
  if (app->GetSubsystem<AttributionAnswer>()) return true;
  // The key stays out of the log.
  if (!IsDevKey(devKey)) {
    log::Error("install attribution: the developer key is not 22 letters and digits; no attribution");
    return false;
  }
  // Settings given by SetSettings win; otherwise the resource is read once and kept until
  // Shutdown, with the defaults when it does not load.
  if (!s.settings) {
    auto json = Resources::LoadJson("InstallAttribution");
    s.settings = json ? InstallAttributionSettings::FromJson(*json) : InstallAttributionSettings{};
  }
  // A source from SetMediaSource wins even when empty, which forces an organic install over a
  // configured source. A ready-made conversionData replaces the whole built text, so the source
  // then shows only in the log.
  const std::string mediaSource = s.mediaSource.value_or(s.settings->mediaSource);
  const std::string data = s.settings->conversionData.value_or(ConversionData(mediaSource));
  if (s.debug) log::Info("install attribution: started for {} ({})", s.appId, mediaSource.empty() ? "organic" : mediaSource);
  app->AddSubsystem(std::make_unique<AttributionAnswer>(std::string(receiverObject), data, s.settings->delaySeconds));
  return true;
}

// Clears the stored values only; an answer already added to the App keeps its own copies and
// countdown.
void InstallAttribution::Shutdown() { state() = State{}; }

}  // namespace engine
