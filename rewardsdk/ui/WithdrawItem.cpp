/*
 * Shows one withdrawal option and, on a click, either tells the player which balance to reach or
 * hands the option to the withdrawal form. SetData stores the option that OnClick later compares
 * with the balance, so it has to come before the first click.
 */
#include "rewardsdk/ui/WithdrawItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"

void WithdrawItem::Awake() {
  engine::Ref<WithdrawItem> self(this);
  ButtonClickHelper::AddOnlyClickEvent(gameObject(), [self](engine::GameObject&) {
    if (WithdrawItem* item = self.Get()) item->OnClick();
  });
}

void WithdrawItem::SetData(const WithdrawData& option) {
  data = option;
  if (engine::Text* amount = amountText.Get()) amount->SetText(data.symbol + " " + NumberFormat::Plain(data.amount));
  // An amount of 10 with a coinAmount of 2 costs 10 / 2 * 1000 = 5000 coins. A coinAmount of zero
  // shows no cost, as it cannot be divided by.
  if (data.type == 0 && data.coinAmount != 0.0f)
    if (engine::Text* tips = tipsText.Get())
      tips->SetText(NumberFormat::N0(data.amount / data.coinAmount * 1000.0) + " Coins for charge");
}

void WithdrawItem::OnClick() {
  // Compared in cents: a balance that shows as $10.00 covers an option of 10.
  if (NumberFormat::Cents(data.amount) > NumberFormat::Cents(ZTGlobalData::moneyAmount)) {
    ZTToastView::Show("Reach " + data.symbol + NumberFormat::Plain(data.amount) + " to cash out", 2.0f);
    return;
  }
  ZTWithdrawView* view = ZTWithdrawView::Instance();
  // Without a withdraw view or its form the click has no effect.
  if (WithdrawPanel* form = view ? view->withdrawPanel.Get() : nullptr) form->Show(data);
}
