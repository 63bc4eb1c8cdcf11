#pragma once
// The reward SDK's shared state: the logged-in user, the reward-box offer, the withdrawal options and the
// two balances. Written and read on the main loop only.
#include <optional>
#include <vector>

#include "rewardsdk/wire/records/GameRedEnvelope.h"
#include "rewardsdk/wire/records/UserInfo.h"
#include "rewardsdk/wire/records/WithdrawData.h"

class ZTGlobalData {
 public:
  static inline std::optional<UserInfo> userInfo;
  static inline std::optional<GameRedEnvelope> gameRedEnvelope;
  static inline std::vector<WithdrawData> withdrawDatas;
  static inline float moneyAmount = 0.0f;  // asset type 8
  static inline float coinAmount = 0.0f;   // asset type 0
};
