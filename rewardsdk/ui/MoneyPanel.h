#pragma once
// The wallet: the cash balance and one row per withdrawal option, rows pooled for the life of the view.
#include <vector>

#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "rewardsdk/ui/BasePanel.h"
#include "rewardsdk/wire/records/WithdrawData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class WithdrawItem;

class MoneyPanel : public BasePanel {
 public:
  engine::Ref<engine::Text> amountText;
  engine::Resources::Factory oriItem;  // makes one option row
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> historyBtn;
  std::vector<WithdrawData> withdrawDatas;
  std::vector<engine::Ref<WithdrawItem>> pool;  // idle rows
  std::vector<engine::Ref<WithdrawItem>> use;   // rows shown

  void Show() override;
  // Every shown row back to the pool, every pooled row hidden.
  void ResetLayout();
  // One row per option of the SDK's list, in order.
  void Layout();

  void Start() override;

 private:
  void ShowBalance();
};
