/*
 * Carries the login result into the SDK's shared data and starts what depends on it. Awake listens
 * for LoginComplete; a successful login stores the user and balances and requests the withdrawal
 * options, whose arrival leads to the channel check before the reward box.
 */
#include "rewardsdk/services/DUZUR.h"

#include "engine/log/Log.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/EventDispatcher.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/services/ZTEventConst.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTToastView.h"

void DUZUR::Awake() {
  // The router can outlive this component, so the handler holds a Ref and does nothing once the
  // component is gone.
  engine::Ref<DUZUR> self(this);
  m_onLogin = EventCallback<bool, std::optional<UserInfo>>([self](bool success, std::optional<UserInfo> userInfo) {
    if (DUZUR* duzur = self.Get()) duzur->LoginComplete(success, userInfo);
  });
  EventDispatcher::AddEventListener(ZTEventConst::LoginComplete, m_onLogin);
}

// Removal compares callback identities, so m_onLogin must still be the callback that Awake added.
void DUZUR::OnDestroy() { EventDispatcher::RemoveEventListener(ZTEventConst::LoginComplete, m_onLogin); }

void DUZUR::LoginComplete(bool success, const std::optional<UserInfo>& userInfo) {
  if (!success || !userInfo) return;
  ZTGlobalData::userInfo = userInfo;
  // Other asset types are skipped, and an amount the list does not mention keeps its earlier
  // value.
  for (const BalanceInfo& balance : userInfo->balanceInfos) {
    if (balance.assetType == kCoinAsset) ZTGlobalData::coinAmount = balance.amount;
    else if (balance.assetType == kMoneyAsset) ZTGlobalData::moneyAmount = balance.amount;
  }
  FetchWithdrawList();
  if (FCMManager* push = FCMManager::Instance()) push->msgDelegate = std::make_shared<FCMDelegateImp>();
}

void DUZUR::FetchWithdrawList() {
  VornNet* vorn = Net::vorn.Get();
  if (!vorn) return;
  vorn->FetchWithdrawList(kMoneyAsset, [](bool success, const std::optional<std::vector<WithdrawData>>& options) {
    if (!success || !options) {
      ZTToastView::Show("Network error!", 2.0f);
      return;
    }
    ZTGlobalData::withdrawDatas = *options;
    const ZTConfig* config = ZTConfig::Instance();
    if (!config || config->redAdId.empty()) return;
    Net::IsMotivateByChannel([](bool reward) {
      if (reward) ZTBoxView::Init();
    });
  });
}
