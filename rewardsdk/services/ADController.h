#pragma once
// The demo screen's ad panel: every operation of the ad layer behind a button, with the outcome of each
// callback written to the demo log.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class ADController : public engine::Component {
 public:
  engine::Ref<engine::InputField> pInputField;
  engine::Ref<engine::InputField> xInputField;
  engine::Ref<engine::InputField> yInputField;
  engine::Ref<engine::InputField> withInputField;

  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> showBtuBannerButton;
  engine::Ref<engine::Button> showTopBannerButton;
  engine::Ref<engine::Button> dismissBannerButton;
  engine::Ref<engine::Button> preloadBannerButton;
  engine::Ref<engine::Button> offerWallButton;
  engine::Ref<engine::Button> interstitialButton;
  engine::Ref<engine::Button> rewardButton;
  engine::Ref<engine::Button> hasRewardedButton;
  engine::Ref<engine::Button> getCountTButton;
  // Ad kinds this layer does not have: their buttons do nothing.
  engine::Ref<engine::Button> nativeButton;
  engine::Ref<engine::Button> dismissNativeButton;
  engine::Ref<engine::Button> preloadAllButton;
  engine::Ref<engine::Button> preloadInsButton;
  engine::Ref<engine::Button> preloadVideoButton;
  engine::Ref<engine::Button> preloadNativeButton;
  engine::Ref<engine::Button> autoPreloadVideoButton;
  engine::Ref<engine::Button> autoPreloadInsButton;

  // Runs when the panel first displays.
  void Start() override;

 private:
  int Position() const;
};
