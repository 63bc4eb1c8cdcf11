/*
 * Gives the service clients and their callers one set of callback signatures. Each starts with a
 * success flag and passes its payload apart from it, so a receiver has to check both: GameNet, for
 * one, hands on the answer's data as it is, whatever the flag says.
 */
#pragma once
// Completion callbacks of the three service clients; "none" arrives as an empty optional.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rewardsdk/wire/records/BalanceInfo.h"
#include "rewardsdk/wire/records/GameData.h"
#include "rewardsdk/wire/records/PushMessageData.h"
#include "rewardsdk/wire/records/StrategyItem.h"
#include "rewardsdk/wire/records/UserInfo.h"
#include "rewardsdk/wire/records/WithdrawData.h"
#include "rewardsdk/wire/records/WithdrawResultData.h"

// Only a scope for the aliases, with no state or methods. Payloads arrive by const reference, so a
// receiver should copy what it needs after the callback returns.
class NetDelegate {
 public:
  using LoginComplete = std::function<void(bool success, const std::optional<UserInfo>& userInfo)>;
  using FetchBalanceComplete =
      std::function<void(bool success, const std::optional<std::vector<BalanceInfo>>& balances)>;
  using FetchWithdrawListComplete =
      std::function<void(bool success, const std::optional<std::vector<WithdrawData>>& options)>;
  using FetchWithdrawHistoryComplete = std::function<void(bool success, const std::optional<std::string>& total,
                                                          const std::optional<std::vector<WithdrawData>>& list)>;
  using FetchWithdrawCallback = std::function<void(bool success, const std::optional<WithdrawResultData>& result)>;
  using FetchGameComplete = std::function<void(bool success, const std::optional<GameData>& data)>;
  using FetchStrategyComplete =
      std::function<void(bool success, const std::optional<std::vector<StrategyItem>>& items)>;
  using FetchODIDComplete = std::function<void(bool success, const std::optional<std::string>& odid)>;
  using FetchPushMessagesComplete =
      std::function<void(bool success, const std::optional<std::vector<PushMessageData>>& messages)>;
};
