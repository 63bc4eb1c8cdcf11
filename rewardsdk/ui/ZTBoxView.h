#pragma once
// The reward box: the red envelope the game offers when a level is passed, and the floating button that
// shows the cash balance. A gate timer spaces the offers; opening a box (at once, or after a rewarded
// video when the game-reward service asks for one) credits its amount and books the award; a box closed
// unopened waits on the floating button, and later offers only fly into that button until it is opened.
//   Idle -> Offered (trigger let through the gate) -> Opened (box clicked) or Pending (closed unopened)
//   Pending -> Offered again from the floating button; floating button on its balance face -> Wallet
#include <memory>
#include <optional>

#include "engine/core/Object.h"
#include "engine/resources/Texture.h"
#include "rewardsdk/ui/Timer.h"
#include "rewardsdk/ui/ZTRedLifeDelegate.h"
#include "rewardsdk/ui/ZTView.h"
#include "rewardsdk/wire/records/GameData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ZTBoxView : public ZTView<ZTBoxView> {
 public:
  static constexpr const char* kViewName = "ZTBoxView";
  static constexpr float kPopDuration = 0.5f;     // dialogs pop in, and shrink into the floating button
  static constexpr float kRevealDelay = 0.5f;     // the closed box's controls appear after its pop-in
  static constexpr float kPassHold = 1.0f;        // a box passing by stays this long before it flies off
  static constexpr float kOverlayAlpha = 0.8f;

  // Parts of the template.
  engine::Ref<engine::GameObject> redPanel;      // dimming overlay behind the dialogs
  engine::Ref<engine::GameObject> waitPanel;     // the closed box
  engine::Ref<engine::GameObject> openPanel;     // the opened box
  engine::Ref<engine::GameObject> accountPanel;  // the wallet summary
  engine::Ref<engine::GameObject> waitCloseBtn;
  engine::Ref<engine::GameObject> waitOpenBtn;   // the box's clasp: clicking it opens the box
  engine::Ref<engine::GameObject> waitTips;
  engine::Ref<engine::GameObject> waitBox;       // the envelope under the clasp
  engine::Ref<engine::Text> accountText;         // balance in the opened box
  engine::Ref<engine::Text> awardText;           // the amount the box offers
  engine::Ref<engine::GameObject> withdrawBtn;
  engine::Ref<engine::GameObject> openCloseBtn;
  engine::Ref<engine::GameObject> smallWaitPanel;  // floating button: a box is pending
  engine::Ref<engine::GameObject> smallOpenPanel;  // floating button: the balance
  engine::Ref<engine::Text> smallAccountText;
  engine::Ref<engine::GameObject> smallRedBtn;
  engine::Ref<engine::Text> accountPanelAccountText;
  engine::Ref<engine::GameObject> accountCloseBtn;
  engine::Ref<engine::GameObject> accountWithdrawBtn;
  std::shared_ptr<const engine::Texture> bigADBox;  // clasp when a video must be watched
  std::shared_ptr<const engine::Texture> bigBox;    // clasp when the box opens at once
  engine::Ref<engine::Text> waitTipsText;
  engine::Ref<engine::Text> openTipsText;
  engine::Ref<engine::Text> accountTipsText;

  // Makes the box view under the SDK's canvas if there is none and sets it up. The SDK's start-up calls
  // it once a reward user has logged in and the withdrawal options are known.
  static void Init();
  // A level was passed: offers a box if the gate lets it through. Does nothing before Init. The
  // observer (may be empty) replaces the previous one.
  static void Triggered(std::shared_ptr<ZTRedLifeDelegate> lifeDelegate = nullptr);

  // Redraws the floating button and every amount.
  void Refresh();
  // The host's say over the floating button, remembered for a box view made later: the game hides it while
  // a level is played, so a press meant for the collector never lands on it.
  static void ShowSmallRed();
  static void HideSmallRed();

  // What the gate and the next box are: for the host's own decisions and for tests.
  bool gateOpen() const { return canShowRed; }
  bool videoRequired() const { return needShowVideo; }
  const Timer* gateTimer() const { return timer.get(); }

  void Start() override;

 private:
  void _Init();
  void FetchBoxData(bool refetch);
  // The answer to an award booking or to a fetch of box data after the amount ran out.
  void OnNextBox(bool success, const std::optional<GameData>& data);
  void StartTimer();
  void Layout();
  void ShowBoxPicture();
  void SetWaitControls(bool visible);
  void RevealWaitControlsLater();
  // The end of a box passing by into the floating button: its observer hears of it and the dialog resets.
  void EndPass();
  // Whether the overlay and the dialogs on it take presses (a box passing by does not).
  void SetOverlayTakesPresses(bool takes);
  void ShowPanel(engine::GameObject& panel);
  void HidePanel(engine::GameObject& panel, bool hideParent, bool doAnimation);
  void ResetPanel(engine::GameObject& panel);
  // The floating button's local position as seen from the dialogs' parent.
  engine::Vec3 SmallRedPosition(const engine::GameObject& panel) const;
  void ShowBalanceFace(bool balance);
  // Shows the floating button unless the host has it hidden.
  void RevealSmallRed();

  void OnWaitOpenClick();
  void CreditBox();
  void OnWaitCloseClick();
  void OnSmallRedClick();
  void OnOpenCloseClick();
  void OnAccountCloseClick();
  void OnWithdrawClick();

  std::shared_ptr<ZTRedLifeDelegate> lifeDelegate;
  bool canShowRed = false;
  bool needShowVideo = false;
  std::unique_ptr<Timer> timer;
  bool initialized = false;
  bool m_passing = false;  // a box passes by into the floating button
  static inline bool s_smallRedHidden = false;
};
