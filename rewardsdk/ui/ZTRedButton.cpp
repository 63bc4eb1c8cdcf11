/*
 * Fills the label from the global coin balance at start; 2500 coins become 0.25, and a missing
 * label is skipped.
 */
#include "rewardsdk/ui/ZTRedButton.h"

#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/ui/NumberFormat.h"

void ZTRedButton::Start() { OnBalanceChanged(ZTGlobalData::coinAmount); }

void ZTRedButton::OnBalanceChanged(float amount) {
  if (engine::Text* text = balanceText.Get()) text->SetText(NumberFormat::F2(amount / 10000.0) + "元");
}
