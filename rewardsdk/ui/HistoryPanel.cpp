/*
 * Shows the withdrawal history of one asset type, rebuilt from each successful answer of the
 * service. Show clears the rows and sends the request; OnHistory later totals the settled entries
 * and fills the list. Rows move between `pool` and `use`, so reopening the panel can reuse them.
 */
#include "rewardsdk/ui/HistoryPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/DUZURBridge.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/HistoryItem.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/RowPool.h"

namespace {
constexpr int kSettled = 3;
}

void HistoryPanel::Start() {
  if (engine::GameObject* contact = contactBtn.Get())
    ButtonClickHelper::AddClickEvent(*contact, [](engine::GameObject&) {
      // Config and user are read at the click, so the mail carries the values of that moment; a
      // missing one becomes an empty string.
      const ZTConfig* config = ZTConfig::Instance();
      const std::string uid = ZTGlobalData::userInfo ? ZTGlobalData::userInfo->uid : std::string();
      DUZURBridge::SendEmail(config ? config->email : std::string(), "Withdraw_error", "User ID:" + uid);
    });
}

void HistoryPanel::Show(int assetType) {
  BasePanel::Show();
  type = assetType;
  ResetRows();
  // Hidden until an answer arrives, so a history still loading is not presented as empty.
  if (engine::GameObject* none = noDataObj.Get()) none->SetActive(false);
  if (engine::Image* background = bg.Get()) background->SetSprite(type != 0 ? moneyBg : coinBg);
  VornNet* vorn = Net::vorn.Get();
  // Without the service the panel still opens, with no rows.
  if (!vorn) return;
  engine::Ref<HistoryPanel> self(this);
  vorn->FetchWithdrawHistory(type, [self](bool success, const std::optional<std::string>&,
                                          const std::optional<std::vector<WithdrawData>>& list) {
    // The panel may be destroyed before the answer comes, hence the Ref; a missing list is treated
    // as an empty one.
    if (HistoryPanel* panel = self.Get()) panel->OnHistory(success, list.value_or(std::vector<WithdrawData>{}));
  });
}

void HistoryPanel::ResetRows() { ReleaseRows(use, pool); }

void HistoryPanel::OnHistory(bool success, const std::vector<WithdrawData>& list) {
  // After a failure the no-data object stays hidden, since nothing is known about the history.
  if (!success) return;
  // Rows of an earlier answer go back to the pool: two answers in a row must not list an entry twice.
  ResetRows();
  float settled = 0.0f;
  // Only settled entries count: 0.5 and 1.25 settled with 0.3 under review give "$1.75".
  for (const WithdrawData& entry : list)
    if (entry.billStatus == kSettled) settled += entry.amount;
  if (engine::Text* total = amountText.Get()) total->SetText("$" + NumberFormat::Plain(NumberFormat::ToCents(settled)));
  withdrawDatas = list;
  engine::GameObject* container = parent.Get();
  for (size_t i = 0; i < withdrawDatas.size(); ++i) {
    HistoryItem* row = TakeRow(pool, itemOri, gameObject().scene(), container);
    if (!row) continue;
    // The row picks its title by this field and copies the record, so the type must be set before
    // SetData.
    withdrawDatas[i].type = type;
    row->SetData(withdrawDatas[i]);
    use.emplace_back(row);
    // Places the row at its entry's position, whichever pooled row was taken.
    row->transform().SetSiblingIndex(static_cast<int>(i));
  }
  // An empty history says so, rather than leaving a blank page.
  if (engine::GameObject* none = noDataObj.Get()) none->SetActive(withdrawDatas.empty());
}
