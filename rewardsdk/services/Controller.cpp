/*
 * Binds the Android helper class and relays the advertising id, which arrives as the native
 * message "OnGaId", to the delegate set at that moment; other messages are only logged.
 */
#include "rewardsdk/services/Controller.h"

#include "engine/log/Log.h"
#include "engine/platform/NativeBridge.h"
#include "rewardsdk/net/DeviceUtil.h"

void Controller::StartInit() {
  if (DeviceUtil::Platform() != RuntimePlatform::Android) return;
  AndroidUtils = engine::NativeBridge::Bind(AD_CONTROLLER_PATH);
}

void Controller::OnGaId(const std::string& id) {
  if (onGaIdDelegate) onGaIdDelegate(id);
}

void Controller::OnNativeMessage(std::string_view method, const std::string& text) {
  if (method == "OnGaId") OnGaId(text);
  else engine::log::Warn("Controller: no native message {}", method);
}
