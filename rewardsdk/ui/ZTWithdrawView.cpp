/*
 * Opens the wallet in a view made on demand and takes that view down once the wallet reports that
 * it has hidden.
 */
#include "rewardsdk/ui/ZTWithdrawView.h"

#include "engine/log/Log.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/ZTCanvas.h"

void ZTWithdrawView::PanelDelegateImp::DidHide() {
  if (ZTWithdrawView* view = m_view.Get()) view->RemoveFromSuperView();
}

void ZTWithdrawView::Show() {
  if (!Instance()) {
    ZTCanvas* canvas = ZTCanvas::Instance();
    if (!canvas) {
      engine::log::Error("the wallet cannot be shown: there is no ZTCanvas");
      return;
    }
    if (!canvas->AddView<ZTWithdrawView>(false)) return;
  }
  if (MoneyPanel* wallet = Instance()->moneyPanel.Get()) wallet->Show();
}

void ZTWithdrawView::Start() {
  // The wallet receives only a raw pointer, so this member has to own the observer.
  m_walletObserver = std::make_unique<PanelDelegateImp>(*this);
  if (MoneyPanel* wallet = moneyPanel.Get()) wallet->pannelDelgate = m_walletObserver.get();
}
