/*
 * Plays the reward dialogs by tapping their objects and then running frames until the screen
 * reaches the next state or a time limit passes. AfterLevelPassed is the way in: it hands an
 * offered box to OpenBox, and only an opened box leads on to Withdraw, which starts from a button
 * of that box. Outcomes are read off the screen, from the panels that are active and the exact
 * wording of the toast, so a reworded toast changes what the bot concludes.
 */
#include "app/MoneyBot.h"

#include <algorithm>

#include "app/BotHand.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/AdMediation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/WithdrawItem.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"

namespace mosaic {
namespace {

constexpr double kReveal = 0.6;       // a dialog's pop-in and the closed box's controls appearing
constexpr double kSlide = 0.4;        // a wallet panel sliding in or out

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// Empty unless a toast is running, so the words of a finished one are not taken for a fresh
// answer.
std::string ToastText() {
  ZTToastView* toast = ZTToastView::Instance();
  return toast && toast->running && toast->contentText ? toast->contentText->text() : std::string();
}

}  // namespace


bool MoneyBot::Tap(engine::GameObject* object) { return mosaic::Tap(m_app, object); }

// True only when the field ends up holding exactly `text`: leftovers from before or dropped
// characters count as a failure. The queued text needs the frame to arrive.
bool MoneyBot::Type(engine::GameObject* field, const std::string& text) {
  if (!Tap(field)) return false;
  engine::EventSystem::QueueText(text);
  m_app.Frame();
  auto* input = field->GetComponent<engine::InputField>();
  return input && input->text() == text;
}

void MoneyBot::AfterLevelPassed() {
  ZTBoxView* box = ZTBoxView::Instance();
  if (!box) return;
  FramesFor(m_app, kReveal);
  // A box closed unopened earlier (its video failed) waits on the floating button: open it from there.
  if (!Shown(box->redPanel) && Shown(box->smallWaitPanel)) {
    Tap(box->smallRedBtn.Get());
    FramesFor(m_app, kReveal);
  }
  if (!Shown(box->waitPanel) || !Shown(box->waitOpenBtn)) {
    // Nothing offered, or a box passing into the floating button.
    FramesUntil(m_app, [box] { return !Shown(box->redPanel); }, 3.0);
    return;
  }
  // Counted before the attempt, so offered minus opened is the number of boxes that did not open.
  ++m_offered;
  if (!OpenBox()) {
    engine::log::Warn("autoplay: the reward box did not open; it stays pending");
    Tap(box->waitCloseBtn.Get());
    FramesUntil(m_app, [box] { return !Shown(box->redPanel); }, 2.0);
    return;
  }
  ++m_opened;
  engine::log::Info("autoplay: reward box opened, balance ${}", NumberFormat::F2(ZTGlobalData::moneyAmount));
  if (!m_payoutAccount.empty() && Withdraw()) ++m_withdrawals;
  // Withdraw can return before it leaves the box (no options, too small a balance), so the opened
  // box may still be up here.
  if (Shown(box->openPanel)) Tap(box->openCloseBtn.Get());
  FramesUntil(m_app, [box] { return !Shown(box->redPanel); }, 2.0);
}

bool MoneyBot::OpenBox() {
  ZTBoxView* box = ZTBoxView::Instance();
  if (!Tap(box->waitOpenBtn.Get())) return false;
  // A box that asks for a video opens once the video has played and been closed.
  const double videoSeconds = engine::AdMediation::settings().adLength + 3.0;
  // The wait ends on the opened box or on the failure toast, so `opened` alone does not mean
  // success and the panel is checked again below.
  const bool opened = FramesUntil(m_app,
      [this, box] {
        TapAdClose(m_app);
        return Shown(box->openPanel) || ToastText() == "Video Loading Failed,Please retry later.";
      },
      videoSeconds);
  if (!opened || !Shown(box->openPanel)) return false;
  FramesFor(m_app, kReveal);
  return true;
}

bool MoneyBot::Withdraw() {
  const auto& options = ZTGlobalData::withdrawDatas;
  if (options.empty()) return false;
  const auto smallest = std::min_element(options.begin(), options.end(), [](const WithdrawData& a, const WithdrawData& b) {
    return a.amount < b.amount;
  });
  // A copy, so that nothing the frames below do to the list can pull the option away.
  const WithdrawData option = *smallest;
  // Amounts are compared through Cents here and in the row search below, so both follow the same
  // rounding.
  if (NumberFormat::Cents(option.amount) > NumberFormat::Cents(ZTGlobalData::moneyAmount)) return false;
  ZTBoxView* box = ZTBoxView::Instance();
  if (!Tap(box->withdrawBtn.Get())) return false;
  FramesFor(m_app, kSlide);
  ZTWithdrawView* view = ZTWithdrawView::Instance();
  MoneyPanel* wallet = view ? view->moneyPanel.Get() : nullptr;
  if (!wallet) return false;
  engine::GameObject* row = nullptr;
  for (const auto& item : wallet->use)
    if (item && NumberFormat::Cents(item->data.amount) == NumberFormat::Cents(option.amount)) row = &item->gameObject();
  bool paid = false;
  if (Tap(row)) {
    FramesFor(m_app, kSlide);
    WithdrawPanel* form = view->withdrawPanel.Get();
    if (form && Type(form->emailInputField ? &form->emailInputField->gameObject() : nullptr, m_payoutAccount) &&
        Type(form->confirmInputField ? &form->confirmInputField->gameObject() : nullptr, m_payoutAccount) &&
        Tap(form->withdrawBtn.Get())) {
      FramesUntil(m_app, [form] { return !form->requestInFlight(); }, 60.0);
      // Read before more frames run, while the toast is still up. Any other text, or none, counts
      // as refused.
      paid = ToastText() == "Successfully,Please wait 7 working days.";
      engine::log::Info("autoplay: withdrawal of {}{} to the payout account {}", option.symbol,
                        NumberFormat::Plain(option.amount), paid ? "accepted" : "refused");
      FramesFor(m_app, kSlide);
      if (!paid && form->backObj) Tap(form->backObj.Get());
      FramesFor(m_app, kSlide);
    }
  }
  if (wallet->backObj) Tap(wallet->backObj.Get());
  FramesUntil(m_app, [] { return ZTWithdrawView::Instance() == nullptr; }, 2.0);
  return paid;
}

}  // namespace mosaic
