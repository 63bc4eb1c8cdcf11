#pragma once
// One withdrawal option of the wallet: its amount, and a click that opens the form when the balance
// covers it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/wire/records/WithdrawData.h"

namespace engine {
class Text;
}

class WithdrawItem : public engine::Component {
 public:
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> tipsText;
  WithdrawData data;

  // Type 0 (coins for a gift card) also shows what it costs in coins.
  void SetData(const WithdrawData& option);

  void Awake() override;

 private:
  void OnClick();
};
