#pragma once
// The history of withdrawals of one asset type, newest as the service lists them, with the total settled
// and a button that mails the support address.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "rewardsdk/ui/BasePanel.h"
#include "rewardsdk/wire/records/WithdrawData.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class HistoryItem;

class HistoryPanel : public BasePanel {
 public:
  engine::Ref<engine::Text> amountText;  // total settled
  engine::Resources::Factory itemOri;    // makes one row
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> noDataObj;
  engine::Ref<engine::GameObject> contactBtn;
  engine::Ref<engine::Image> bg;
  std::shared_ptr<const engine::Texture> coinBg;
  std::shared_ptr<const engine::Texture> moneyBg;
  std::vector<engine::Ref<HistoryItem>> pool;
  std::vector<engine::Ref<HistoryItem>> use;

  // Slides in and asks the service for the history of `type` (8: cash, 0: coins).
  void Show(int type);

  void Start() override;

 private:
  void ResetRows();
  void OnHistory(bool success, const std::vector<WithdrawData>& list);

  std::vector<WithdrawData> withdrawDatas;
  int type = 0;
};
