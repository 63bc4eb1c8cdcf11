#pragma once
#include <string>

#include "rewardsdk/wire/records/DeviceInfo.h"

// Supplier of device facts and the SDK version for the strategy service.
class StrategyNetDelegate {
 public:
  virtual ~StrategyNetDelegate() = default;
  virtual DeviceInfo GetDeviceInfo() = 0;
  virtual std::string GetSDKVersion() = 0;
};
