#pragma once
// The withdrawal form: the chosen option, the payout account typed twice, and the withdraw button. Cash
// options (type 8) pay to a PayPal account; any other type redeems coins for a gift card sent by e-mail.
// Both want an e-mail-shaped account. While a request is on its way the button takes no further clicks.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/resources/Texture.h"
#include "rewardsdk/ui/BasePanel.h"
#include "rewardsdk/wire/records/WithdrawData.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

class WithdrawPanel : public BasePanel {
 public:
  std::shared_ptr<const engine::Texture> moneyBgSprite;
  std::shared_ptr<const engine::Texture> coinBgSprite;
  std::shared_ptr<const engine::Texture> moneyBtnSprite;
  std::shared_ptr<const engine::Texture> coinBtnSprite;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> subText;
  engine::Ref<engine::Text> emailPlaceholderText;
  engine::Ref<engine::Text> confirmPlaceholderText;
  engine::Ref<engine::Text> tipsText;
  engine::Ref<engine::InputField> emailInputField;
  engine::Ref<engine::InputField> confirmInputField;
  engine::Ref<engine::GameObject> withdrawBtn;
  engine::Ref<engine::Image> bgImge;
  engine::Ref<engine::Image> btnBgImage;

  void Show(const WithdrawData& option);
  // The whole text, blanks around it allowed, is shaped like an e-mail address; letters of any script.
  static bool IsEmail(std::string_view inputData);

  bool requestInFlight() const { return m_requesting; }

  void Awake() override;

 private:
  void OnWithdrawClick();
  void OnWithdrawAnswer(bool success);
  void SetRequesting(bool requesting);

  std::optional<WithdrawData> data;
  bool m_requesting = false;
};
