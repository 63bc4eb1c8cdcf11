/*
 * Keeps the process-wide settings in two variables: whether a load was tried, and the record if it
 * succeeded. Instance loads on demand, corrects an unusable size limit and lets the host complete
 * the keys before storing the record. Use and Reset change both variables together.
 */
#include "rewardsdk/net/ZTConfig.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/net/ZTBackendHost.h"

namespace {

std::optional<ZTConfig> s_instance;
bool s_loaded = false;

}  // namespace

const ZTConfig* ZTConfig::Instance() {
  if (!s_loaded) {
    // Set before loading, so a failed load is not retried: later calls return null without logging
    // again until Use or Reset.
    s_loaded = true;
    if (auto json = engine::Resources::LoadJson("ZTConfig")) {
      ZTConfig config;
      std::string error;
      if (!WireJson::FromJson(*json, config, &error)) {
        engine::log::Error("settings record ZTConfig is malformed: {}", error);
      } else {
        if (config.maxAnswerBytes <= 0) {
          engine::log::Error("settings record ZTConfig: maxAnswerBytes {} is not a size; {} is used",
                             config.maxAnswerBytes, engine::kDefaultMaxResponseBytes);
          config.maxAnswerBytes = static_cast<std::int64_t>(engine::kDefaultMaxResponseBytes);
        }
        if (ZTBackendHost* host = ZTBackendHost::Current(); host && config.UsesEmbeddedBackend())
          host->FillKeys(config);
        s_instance = std::move(config);
      }
    }
  }
  return s_instance ? &*s_instance : nullptr;
}

void ZTConfig::Use(ZTConfig config) {
  s_instance = std::move(config);
  s_loaded = true;
}

// Destroys the stored record, so pointers obtained earlier from Instance() must not be used
// afterwards.
void ZTConfig::Reset() {
  s_instance.reset();
  s_loaded = false;
}

bool ZTConfig::UsesEmbeddedBackend() const {
  return vornUrl == kEmbedded || gameUrl == kEmbedded || strategyUrl == kEmbedded;
}
