/*
 * Looks up the host subsystem on the running app afresh for each call, keeping no pointer, and
 * asks it for an address only when the base URL is exactly the embedded marker.
 */
#include "rewardsdk/net/ZTBackendHost.h"

#include "engine/log/Log.h"
#include "rewardsdk/net/ZTConfig.h"

ZTBackendHost* ZTBackendHost::Current() {
  engine::App* app = engine::App::Current();
  return app ? app->GetSubsystem<ZTBackendHost>() : nullptr;
}

std::string ZTBackendHost::ResolveUrl(const std::string& baseUrl) {
  if (baseUrl != ZTConfig::kEmbedded) return baseUrl;
  ZTBackendHost* host = Current();
  const ZTConfig* config = ZTConfig::Instance();
  if (!host || !config) {
    engine::log::Error("the base URL \"embedded\" needs a running app with a backend host and the ZTConfig settings");
    return std::string();
  }
  return host->BaseUrl(*config);
}
