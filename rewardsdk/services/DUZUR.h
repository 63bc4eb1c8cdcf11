#pragma once
// The reward SDK's root component in the game's scene: when the login is announced it keeps the user and
// the balances in ZTGlobalData, fetches the withdrawal options and, for a reward user when a reward-box
// placement is set, sets up the reward box.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "rewardsdk/services/EventCallback.h"
#include "rewardsdk/services/FCMManager.h"
#include "rewardsdk/wire/records/UserInfo.h"

class DUZUR : public engine::Component {
 public:
  static constexpr int kCoinAsset = 0;
  static constexpr int kMoneyAsset = 8;

  // The push messages' observer installed after login; it keeps nothing of them.
  class FCMDelegateImp : public FCMManager::MsgDelegate {
   public:
    void ReceivedKV(const FCMManager::KVPair&) override {}
    void ReceivedMessage(const std::string&, const std::string&) override {}
  };

  void Awake() override;
  void OnDestroy() override;
  void LoginComplete(bool success, const std::optional<UserInfo>& userInfo);
  void FetchWithdrawList();

 private:
  EventCallback<bool, std::optional<UserInfo>> m_onLogin;
};
