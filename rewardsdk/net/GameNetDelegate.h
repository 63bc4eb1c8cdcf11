#pragma once
#include <optional>
#include <string>

#include "rewardsdk/wire/records/DeviceInfo.h"
#include "rewardsdk/wire/records/GameServerAds.h"

// Supplier of ad-cache counts and device facts for the game-reward service, and receiver of the ad switches
// of its answers.
class GameNetDelegate {
 public:
  virtual ~GameNetDelegate() = default;
  virtual int GetVideoCacheNum() = 0;
  virtual int GetInsCacheNum() = 0;
  virtual int GetNativeCacheNum() = 0;
  virtual void HandleAds(const std::optional<GameServerAds>& ads, const std::string& gameCode) = 0;
  virtual DeviceInfo GetDeviceInfo() = 0;
};
