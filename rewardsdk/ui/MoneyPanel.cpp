/*
 * Shows the cash balance and one row per withdrawal option, both read from ZTGlobalData. Each Show
 * returns the rows in use to the pool and lays them out again from the current options. The
 * history button leads to the history panel of the shared withdrawal view.
 */
#include "rewardsdk/ui/MoneyPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/HistoryPanel.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/RowPool.h"
#include "rewardsdk/ui/WithdrawItem.h"
#include "rewardsdk/ui/ZTWithdrawView.h"

namespace {
constexpr int kCash = 8;
}

void MoneyPanel::Start() {
  if (engine::Text* amount = amountText.Get()) amount->SetText("$" + NumberFormat::F2(ZTGlobalData::moneyAmount));
  if (engine::GameObject* history = historyBtn.Get())
    ButtonClickHelper::AddClickEvent(*history, [](engine::GameObject&) {
      // The view is looked up at the click; without it or its history panel the click does
      // nothing.
      ZTWithdrawView* view = ZTWithdrawView::Instance();
      if (HistoryPanel* panel = view ? view->historyPanel.Get() : nullptr) panel->Show(kCash);
    });
}

void MoneyPanel::Show() {
  EventTracker::Track("Menu_Cashout_Show");
  BasePanel::Show();
  // On a first opening this gives ShowBalance an option to take the symbol from; Layout replaces
  // the list afterwards.
  if (withdrawDatas.empty()) withdrawDatas = ZTGlobalData::withdrawDatas;
  // Must come before Layout, which only adds rows: without it the rows of the last opening would
  // stay beside the new ones.
  ResetLayout();
  ShowBalance();
  Layout();
}

void MoneyPanel::ShowBalance() {
  // Without any option there is no symbol to take; dollars are what the balance is kept in.
  const std::string symbol = withdrawDatas.empty() ? "$" : withdrawDatas.front().symbol;
  if (engine::Text* amount = amountText.Get()) amount->SetText(symbol + NumberFormat::F2(ZTGlobalData::moneyAmount));
}

void MoneyPanel::ResetLayout() { ReleaseRows(use, pool); }

void MoneyPanel::Layout() {
  // Works on the panel's own copy, so the type written below does not reach the SDK's list.
  withdrawDatas = ZTGlobalData::withdrawDatas;
  // The refreshed options may bring another currency symbol, so the balance is written again.
  ShowBalance();
  engine::GameObject* list = parent.Get();
  for (size_t i = 0; i < withdrawDatas.size(); ++i) {
    WithdrawItem* row = TakeRow(pool, oriItem, gameObject().scene(), list);
    if (!row) continue;
    use.emplace_back(row);
    WithdrawData& option = withdrawDatas[i];
    option.type = kCash;
    // The type has to be set on the option before it is handed to the row.
    row->SetData(option);
    row->transform().SetSiblingIndex(static_cast<int>(i));
  }
}
