#include "rewardsdk/services/Ad.h"

#include "engine/log/Log.h"

void Ad::Interstitial::Show(std::string_view sceneType, const DidFail& didFail, const DidHide& /*didHide*/) {
  engine::log::Info("interstitial requested: {} (no ad available)", sceneType);
  if (didFail) didFail(std::string(sceneType));
}
