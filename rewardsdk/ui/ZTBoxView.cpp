/*
 * Runs the reward box from offer to payout. Init builds the view and fetches an offer, a timer
 * then sets canShowRed, and Triggered lets Layout show the box, refuse it or fly it past into the
 * floating button. Opening credits the award and asks for the next box; closing it unopened stores
 * the WaitRed flag, which changes the timer's interval, the floating button's face and what Layout
 * does next. The offer and the balance live in ZTGlobalData, shared with the withdrawal form. Init
 * has to come before Triggered, which does nothing without a view.
 */
#include "rewardsdk/ui/ZTBoxView.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "rewardsdk/net/GameNet.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/Ad.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/ZTArchiveManager.h"
#include "rewardsdk/ui/ZTCanvas.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"

namespace {

using engine::GameObject;

void SetActive(const engine::Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// Zero stands for no offer: either there is no envelope, or CreditBox has already paid it out and
// cleared its amount.
float OfferedAmount() {
  const auto& envelope = ZTGlobalData::gameRedEnvelope;
  return envelope ? envelope->award.amount : 0.0f;
}

// The cash-out hint of the box dialogs; no hint when the backend offers no withdrawal at all.
std::string CashOutTip() {
  // The first option in the list is the one named, whatever the others cost: a first amount of 10
  // reads "Reach $10 to cash out to PayPal".
  if (ZTGlobalData::withdrawDatas.empty()) return std::string();
  return "Reach $" + NumberFormat::Plain(ZTGlobalData::withdrawDatas.front().amount) + " to cash out to PayPal";
}

}  // namespace

// Can be called again: an existing view is reused, and _Init returns at once when it has run
// before.
void ZTBoxView::Init() {
  ZTBoxView* view = Instance();
  if (!view) {
    ZTCanvas* canvas = ZTCanvas::Instance();
    if (!canvas) {
      engine::log::Error("the reward box cannot be set up: there is no ZTCanvas");
      return;
    }
    view = canvas->AddView<ZTBoxView>(false);
    if (!view) return;
  }
  view->_Init();
}

void ZTBoxView::Triggered(std::shared_ptr<ZTRedLifeDelegate> lifeDelegate) {
  ZTBoxView* view = Instance();
  if (!view) return;
  // Replaced before Layout runs, so that a refusal or a showing is reported to the caller of this
  // trigger and not to the previous one.
  view->lifeDelegate = std::move(lifeDelegate);
  view->Layout();
}

void ZTBoxView::_Init() {
  // Once: a second set-up would register every click again, and a click would then credit twice.
  if (initialized) return;
  initialized = true;
  RevealSmallRed();
  engine::Ref<ZTBoxView> self(this);
  // Wraps a member function as a click handler that looks the view up at each click and does
  // nothing once the view is gone.
  auto bind = [self](void (ZTBoxView::*handler)()) {
    return [self, handler](GameObject&) {
      if (ZTBoxView* view = self.Get()) (view->*handler)();
    };
  };
  auto on = [&](const engine::Ref<GameObject>& button, void (ZTBoxView::*handler)()) {
    if (GameObject* b = button.Get()) ButtonClickHelper::AddClickEvent(*b, bind(handler));
  };
  on(waitOpenBtn, &ZTBoxView::OnWaitOpenClick);
  on(withdrawBtn, &ZTBoxView::OnWithdrawClick);
  on(accountWithdrawBtn, &ZTBoxView::OnWithdrawClick);
  on(smallRedBtn, &ZTBoxView::OnSmallRedClick);
  on(accountCloseBtn, &ZTBoxView::OnAccountCloseClick);
  on(openCloseBtn, &ZTBoxView::OnOpenCloseClick);
  on(waitCloseBtn, &ZTBoxView::OnWaitCloseClick);
  SetText(accountTipsText, CashOutTip());
  SetText(openTipsText, CashOutTip());
  FetchBoxData(false);
  SetText(waitTipsText, "Rewards will appear randomly in the game");
}

void ZTBoxView::Start() {
  RevealSmallRed();
  SetActive(accountPanel, true);
}

// The first fetch (refetch false) changes nothing on failure; on success it takes the offer,
// redraws the balance and starts the timer. A refetch passes both outcomes to OnNextBox, which
// restarts the timer either way.
void ZTBoxView::FetchBoxData(bool refetch) {
  GameNet* game = Net::game.Get();
  if (!game) {
    engine::log::Error("the reward box has no game-reward client to ask for its box");
    return;
  }
  engine::Ref<ZTBoxView> self(this);
  game->FetchGameInfo(GameNet::GAME_CODE_RED, [self, refetch](bool success, const std::optional<GameData>& data) {
    ZTBoxView* view = self.Get();
    if (!view) return;
    if (refetch) return view->OnNextBox(success, data);
    if (!success) return;
    view->needShowVideo = data && data->ads && data->ads->actual.video;
    // An answer without extensions clears the previous offer, and OfferedAmount then reads 0.
    ZTGlobalData::gameRedEnvelope =
        data && data->extensions ? data->extensions->GameRedEnvelope : std::optional<GameRedEnvelope>();
    view->Refresh();
    view->RevealSmallRed();
    view->StartTimer();
  });
}

// Takes the next offer after a payout or a refetch. On failure the old envelope stays: after a
// payout its amount is 0, so once the timer is due the next trigger ends in Layout's refetch.
void ZTBoxView::OnNextBox(bool success, const std::optional<GameData>& data) {
  if (success) {
    needShowVideo = data && data->ads && data->ads->actual.video;
    ZTGlobalData::gameRedEnvelope =
        data && data->extensions ? data->extensions->GameRedEnvelope : std::optional<GameRedEnvelope>();
    StartTimer();
    return;
  }
  needShowVideo = false;
  StartTimer();
  EventTracker::Track("Game_RewardAdd_Error");
}

void ZTBoxView::StartTimer() {
  // Destroying the old timer takes it off the manager, so its action cannot set canShowRed in the
  // middle of the new wait.
  timer.reset();
  canShowRed = false;
  const auto& envelope = ZTGlobalData::gameRedEnvelope;
  // The pending flag is read here, at the start of the wait, so callers that change it must do so
  // first. With a normalInterval of 60 and an unclaimedInterval of 120, a pending box makes the
  // wait 120 s. Without an envelope the wait is 0, which lets the next trigger reach the refetch
  // soon.
  const int interval = !envelope ? 0 : ZTArchiveManager::WaitRed() ? envelope->unclaimedInterval : envelope->normalInterval;
  // The bare this holds because the view owns the timer, and a timer unregisters itself when it is
  // destroyed.
  timer = std::make_unique<Timer>(static_cast<float>(interval), 1, [this] {
    canShowRed = true;
    engine::log::Info("可以触发宝箱");
  });
  timer->Start();
}

// Decides what a trigger leads to: a refusal while the box is not due or another dialog is up, a
// refetch when there is no award to offer, the full dialog, or a short pass when a box is already
// pending.
void ZTBoxView::Layout() {
  GameObject* overlay = redPanel.Get();
  GameObject* panel = waitPanel.Get();
  const bool waitRed = ZTArchiveManager::WaitRed();
  // An active overlay means that a dialog or a pass is still on screen. A player with a balance of
  // 0 and no pending box need not wait for the timer; with a balance of 0.25 the same trigger is
  // refused until canShowRed is set.
  if (!overlay || !panel || overlay->activeSelf() ||
      (!canShowRed && (ZTGlobalData::moneyAmount != 0.0f || waitRed))) {
    if (lifeDelegate) lifeDelegate->OnFailed(ZTRedDismissReason::TimeNoYet);
    engine::log::Info("时间未到，不能触发宝箱");
    return;
  }
  SetActive(openPanel, false);
  SetActive(accountPanel, false);
  // Nothing is shown on this trigger even if the refetch succeeds; the new offer serves a later
  // one.
  if (OfferedAmount() == 0.0f) {
    if (lifeDelegate) lifeDelegate->OnFailed(ZTRedDismissReason::NetErr);
    FetchBoxData(true);
    return;
  }
  EventTracker::Track("Game_Reward_Dlg_Show");
  overlay->SetActive(true);
  SetText(awardText, "$" + NumberFormat::F2(OfferedAmount()));
  ShowBoxPicture();
  SetWaitControls(false);
  // No box is pending, so this one opens as a full dialog. The timer is left alone here; closing
  // the box, or the answer after opening it, starts the next wait.
  if (!waitRed) {
    ShowPanel(*panel);
    if (lifeDelegate) lifeDelegate->OnShow();
    RevealWaitControlsLater();
    return;
  }
  // A box is pending already: this one only passes by, into the floating button. It is no control: presses
  // go through it to what lies below (NEXT on the result screen, the floating button).
  engine::Tweens::KillTweensOf(panel);
  // ResetPanel and ShowPanel turn this back on, so the dialogs that follow catch presses again.
  SetOverlayTakesPresses(false);
  m_passing = true;
  panel->SetActive(true);
  panel->transform().SetLocalScale(engine::Vec3(0.0f));
  // The box pops up to half size first. After kPassHold the second scale and the move run side by
  // side, shrinking it to 0.1 on its way to the floating button.
  engine::Tweens::Scale(panel->transform(), engine::Vec3(0.5f), kPopDuration).SetEase(engine::Ease::OutBounce);
  engine::Tweens::Scale(panel->transform(), engine::Vec3(0.1f), kPopDuration).SetDelay(kPassHold);
  engine::Ref<ZTBoxView> self(this);
  engine::Tweens::MoveLocal(panel->transform(), SmallRedPosition(*panel), kPopDuration)
      .SetDelay(kPassHold)
      .OnComplete([self] {
        if (ZTBoxView* view = self.Get()) view->EndPass();
      });
  // Clears canShowRed, so the next pass waits for the unclaimed interval.
  StartTimer();
  EventTracker::Track("Game_Reward_Dlg_Pass");
}

void ZTBoxView::EndPass() {
  // Both the end of the flight and a click on the floating button come here; the flag lets the
  // first one through, so the delegate hears of the end once.
  if (!m_passing) return;
  m_passing = false;
  if (lifeDelegate) lifeDelegate->OnDestory(ZTRedDismissReason::DeveloperClose);
  if (GameObject* p = waitPanel.Get()) ResetPanel(*p);
}

void ZTBoxView::SetOverlayTakesPresses(bool takes) {
  GameObject* overlay = redPanel.Get();
  if (auto* group = overlay ? overlay->GetComponent<engine::CanvasGroup>() : nullptr) group->SetBlocksRaycasts(takes);
}

void ZTBoxView::ShowBoxPicture() {
  GameObject* button = waitOpenBtn.Get();
  if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr)
    image->SetSprite(needShowVideo ? bigADBox : bigBox);
}

void ZTBoxView::SetWaitControls(bool visible) {
  SetActive(waitTips, visible);
  SetActive(waitCloseBtn, visible);
  SetActive(waitOpenBtn, visible);
}

// The box first shows without its tips and buttons; they appear after kRevealDelay, and until then
// it can be neither opened nor closed from the dialog.
void ZTBoxView::RevealWaitControlsLater() {
  engine::Ref<ZTBoxView> self(this);
  engine::Tweens::DelayedCall(this, kRevealDelay, [self] {
    if (ZTBoxView* view = self.Get()) view->SetWaitControls(true);
  });
}

// Pops a dialog from half to full size over the dimmed overlay. It does not activate the overlay
// itself: callers have to make sure that it is active.
void ZTBoxView::ShowPanel(GameObject& panel) {
  // A leftover closing animation would go on shrinking the dialog and hide it at its end.
  engine::Tweens::KillTweensOf(&panel);
  SetOverlayTakesPresses(true);
  panel.SetActive(true);
  if (GameObject* overlay = redPanel.Get())
    if (auto* image = overlay->GetComponent<engine::Image>()) engine::UiTweens::Fade(*image, kOverlayAlpha, kPopDuration);
  panel.transform().SetLocalScale(engine::Vec3(0.5f));
  engine::Tweens::Scale(panel.transform(), engine::Vec3(1.0f), kPopDuration).SetEase(engine::Ease::OutBounce);
}

// Closes a dialog in one of three ways. With hideParent false just the dialog goes and the overlay
// stays for the next one, as when CreditBox swaps the waiting dialog for the opened one. Otherwise
// everything is reset at once, or after a flight into the floating button when doAnimation is set.
void ZTBoxView::HidePanel(GameObject& panel, bool hideParent, bool doAnimation) {
  engine::Tweens::KillTweensOf(&panel);
  if (!hideParent) {
    panel.SetActive(false);
    panel.transform().SetLocalScale(engine::Vec3(0.0f));
    return;
  }
  if (!doAnimation) return ResetPanel(panel);
  GameObject* overlay = redPanel.Get();
  if (auto* image = overlay ? overlay->GetComponent<engine::Image>() : nullptr) {
    engine::Tweens::KillTweensOf(image);
    // The dimming goes at once, but the overlay object stays active until the flight ends, so
    // Layout refuses a new box meanwhile.
    image->SetAlpha(0.0f);
  }
  engine::Tweens::Scale(panel.transform(), engine::Vec3(0.1f), kPopDuration);
  engine::Ref<ZTBoxView> self(this);
  // Held as a Ref because the dialog could be destroyed before the flight completes.
  engine::Ref<GameObject> target(&panel);
  engine::Tweens::MoveLocal(panel.transform(), SmallRedPosition(panel), kPopDuration).OnComplete([self, target] {
    ZTBoxView* view = self.Get();
    if (view && target) view->ResetPanel(*target);
  });
}

// Back to how the template has it: the dialog and the overlay hidden, the dialog at scale 0 in the middle.
void ZTBoxView::ResetPanel(GameObject& panel) {
  engine::Tweens::KillTweensOf(&panel);
  SetOverlayTakesPresses(true);
  panel.SetActive(false);
  panel.transform().SetLocalScale(engine::Vec3(0.0f));
  // Undoes the flight to the floating button; without it the dialog would open there the next
  // time.
  engine::RectTransform::Of(panel).SetAnchoredPosition({0.0f, 0.0f});
  if (GameObject* overlay = redPanel.Get()) {
    // Layout refuses every trigger while the overlay is active, so this is what makes room for the
    // next box.
    overlay->SetActive(false);
    if (auto* image = overlay->GetComponent<engine::Image>()) {
      engine::Tweens::KillTweensOf(image);
      image->SetAlpha(0.0f);
    }
  }
}

// Converts the button's world position into the space of the dialog's parent, which is what a
// local move needs. Without a button or a parent the target is the local origin.
engine::Vec3 ZTBoxView::SmallRedPosition(const GameObject& panel) const {
  GameObject* button = smallRedBtn.Get();
  engine::Transform* parent = panel.transform().parent();
  if (!button || !parent) return engine::Vec3(0.0f);
  return parent->InverseTransformPoint(button->transform().position());
}

// The two faces exclude each other. OnSmallRedClick reads which one is active to choose between
// the wallet and the pending box.
void ZTBoxView::ShowBalanceFace(bool balance) {
  SetActive(smallOpenPanel, balance);
  SetActive(smallWaitPanel, !balance);
}

void ZTBoxView::OnWaitOpenClick() {
  EventTracker::Track("Game_Reward_Dlg_Click_Open");
  if (needShowVideo) {
    EventTracker::Track("Game_Reward_Dlg_Click_Adopen");
    const ZTConfig* config = ZTConfig::Instance();
    engine::Ref<ZTBoxView> self(this);
    // Of the three callbacks just the first credits the box. A failed video shows a message and
    // leaves the dialog as it is.
    Ad::RewardVideo::Show(
        config ? config->redAdId : std::string(),
        [self](const std::string&) {
          EventTracker::Track("Game_Reward_Video_Suc");
          EventTracker::Track("Game_Reward_AdGot");
          ZTBoxView* view = self.Get();
          if (!view) return;
          view->CreditBox();
          if (GameNet* game = Net::game.Get()) game->StatAd(GameNet::GAME_CODE_RED, 0, 1);
        },
        [](const std::string&) { ZTToastView::Show("Video Loading Failed,Please retry later.", 2.0f); },
        [](const std::string&) {});
  } else {
    CreditBox();
    EventTracker::Track("Game_Reward_Dlg_Click_open");
    EventTracker::Track("Game_Reward_FreeGot");
  }
  ZTArchiveManager::SetWaitRed(false);
}

// Pays the offered award into the balance, swaps the waiting dialog for the opened one and asks
// the backend for the next box.
void ZTBoxView::CreditBox() {
  if (lifeDelegate) lifeDelegate->OnOpen();
  if (GameObject* panel = waitPanel.Get()) HidePanel(*panel, false, false);
  if (GameObject* panel = openPanel.Get()) ShowPanel(*panel);
  // Read before the envelope's amount is cleared below; afterwards it would be 0.
  const float award = OfferedAmount();
  SetText(awardText, "$" + NumberFormat::F2(award));
  // Rounded to whole cents after each addition, so 1.10 plus 0.25 is kept as 1.35 and float errors
  // do not build up.
  ZTGlobalData::moneyAmount = NumberFormat::ToCents(ZTGlobalData::moneyAmount + award);
  const std::string balance = "$" + NumberFormat::F2(ZTGlobalData::moneyAmount);
  SetText(smallAccountText, balance);
  SetText(accountPanelAccountText, balance);
  SetText(accountText, balance);
  // The offer is spent: until a new one arrives, another credit would add 0 and Layout treats the
  // box as missing.
  if (ZTGlobalData::gameRedEnvelope) ZTGlobalData::gameRedEnvelope->award.amount = 0.0f;
  if (GameNet* game = Net::game.Get()) {
    engine::Ref<ZTBoxView> self(this);
    game->FetchGameAward(GameNet::GAME_CODE_RED, [self](bool success, const std::optional<GameData>& data) {
      if (ZTBoxView* view = self.Get()) view->OnNextBox(success, data);
    });
  }
  ShowBalanceFace(true);
}

void ZTBoxView::OnWaitCloseClick() {
  if (GameObject* panel = waitPanel.Get()) HidePanel(*panel, true, true);
  SetWaitControls(false);
  // The first close makes the box pending. Closing a box that was pending already just hides it
  // again: the timer runs on and the delegate is not called.
  if (!ZTArchiveManager::WaitRed()) {
    ZTArchiveManager::SetWaitRed(true);
    // Follows the flag's change, so that the wait uses the unclaimed interval.
    StartTimer();
    ShowBalanceFace(false);
    if (lifeDelegate) lifeDelegate->OnDestory(ZTRedDismissReason::UserClose);
    lifeDelegate.reset();
  }
  EventTracker::Track("Game_Reward_Dlg_Close_WithOutOpen");
}

void ZTBoxView::OnSmallRedClick() {
  // A box passing by ends at once: the pending box shows in its place.
  EndPass();
  // Has to follow EndPass, which switches the overlay off when it ends a pass.
  SetActive(redPanel, true);
  GameObject* balanceFace = smallOpenPanel.Get();
  // The balance face opens the wallet; otherwise the pending box comes back as a full dialog, with
  // no check of the timer.
  if (balanceFace && balanceFace->activeSelf()) {
    if (GameObject* panel = accountPanel.Get()) ShowPanel(*panel);
    EventTracker::Track("Game_Wallet_Show");
    EventTracker::Track("Game_Game_Wallet_Click");
    return;
  }
  ShowBoxPicture();
  SetWaitControls(false);
  if (GameObject* panel = waitPanel.Get()) ShowPanel(*panel);
  RevealWaitControlsLater();
  EventTracker::Track("Game_Game_Wallet_Pending_Click");
  EventTracker::Track("Game_Reward_Dlg_Show");
}

// Closes the opened box without the flight, as it leaves nothing pending for the floating button
// to hold.
void ZTBoxView::OnOpenCloseClick() {
  if (lifeDelegate) lifeDelegate->OnDestory(ZTRedDismissReason::UserClose);
  if (GameObject* panel = openPanel.Get()) HidePanel(*panel, true, false);
}

void ZTBoxView::OnAccountCloseClick() {
  if (GameObject* panel = accountPanel.Get()) HidePanel(*panel, true, false);
}

void ZTBoxView::OnWithdrawClick() {
  ZTWithdrawView::Show();
  EventTracker::Track("Game_Wallet_Withdraw_Click");
}

// Brings the balance labels and the floating button's face in line with the shared state, after
// the first offer arrives or a withdrawal has lowered the balance.
void ZTBoxView::Refresh() {
  if (!smallAccountText) return;
  ShowBalanceFace(!ZTArchiveManager::WaitRed());
  const std::string balance = "$" + NumberFormat::F2(ZTGlobalData::moneyAmount);
  SetText(smallAccountText, balance);
  SetText(accountPanelAccountText, balance);
  SetText(accountText, balance);
  // The award label is left alone: under "You got" it shows what the opened box paid. The hints are
  // written again: a withdrawal may have used up the option they named.
  SetText(accountTipsText, CashOutTip());
  SetText(openTipsText, CashOutTip());
}

// The hidden flag is static, so a HideSmallRed called before the view exists still takes effect
// here, when _Init and Start run.
void ZTBoxView::RevealSmallRed() { SetActive(smallRedBtn, !s_smallRedHidden); }

void ZTBoxView::ShowSmallRed() {
  s_smallRedHidden = false;
  if (ZTBoxView* view = Instance()) SetActive(view->smallRedBtn, true);
}

void ZTBoxView::HideSmallRed() {
  s_smallRedHidden = true;
  if (ZTBoxView* view = Instance()) SetActive(view->smallRedBtn, false);
}
