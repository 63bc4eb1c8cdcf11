#pragma once
// The device bridge's receiver object "Controller": on Android it binds the app's native helper class
// (AD_CONTROLLER_PATH) as AndroidUtils, and it hears the helper's asynchronous advertising id.
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/NativeClass.h"
#include "engine/platform/NativeMessageReceiver.h"
#include "rewardsdk/services/BaseController.h"
#include "rewardsdk/services/BridgeDelegate.h"

class Controller : public BaseController<Controller>, public engine::NativeMessageReceiver {
 public:
  static constexpr const char* kClassName = "Controller";
  static constexpr const char* AD_CONTROLLER_PATH = "com.mosaic.rewardsdk.DUZURUtils";

  // Null off Android and when the platform has no such class.
  std::shared_ptr<engine::NativeClass> AndroidUtils;
  BridgeDelegate::OnGaId onGaIdDelegate;

  void StartInit();
  void OnGaId(const std::string& id);
  void OnNativeMessage(std::string_view method, const std::string& text) override;
};
