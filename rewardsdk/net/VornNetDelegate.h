#pragma once
#include "rewardsdk/wire/records/DeviceInfo.h"

// Supplier of the device facts for the account service.
class VornNetDelegate {
 public:
  virtual ~VornNetDelegate() = default;
  virtual DeviceInfo GetDeviceInfo() = 0;
};
