#pragma once
// The withdrawal view: the wallet with the balance and the withdrawal options, the form that takes the
// payout account, and the history of withdrawals. Made on the first withdraw click; hiding the wallet
// destroys the whole view, and the next withdraw click builds a fresh one.
#include <memory>

#include "engine/core/Object.h"
#include "rewardsdk/ui/ZTPannelDelgate.h"
#include "rewardsdk/ui/ZTView.h"

class HistoryPanel;
class MoneyPanel;
class WithdrawPanel;

class ZTWithdrawView : public ZTView<ZTWithdrawView> {
 public:
  static constexpr const char* kViewName = "ZTWithdrawView";

  // The wallet's observer: once the wallet has slid out, the view goes.
  class PanelDelegateImp : public ZTPannelDelgate {
   public:
    explicit PanelDelegateImp(ZTWithdrawView& view) : m_view(&view) {}
    void DidShow() override {}
    void DidHide() override;

   private:
    engine::Ref<ZTWithdrawView> m_view;
  };

  engine::Ref<WithdrawPanel> withdrawPanel;
  engine::Ref<MoneyPanel> moneyPanel;
  engine::Ref<HistoryPanel> historyPanel;

  // Makes the view under the SDK's canvas if there is none and shows the wallet.
  static void Show();

  void Start() override;

 private:
  std::unique_ptr<PanelDelegateImp> m_walletObserver;
};
