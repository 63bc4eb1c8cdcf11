/*
 * Takes a withdrawal from the chosen option to the settled balance. Show stores the option and
 * dresses the form for it, a click checks the two inputs and sends one request, and the answer
 * deducts the amount, retires a used-up option and refreshes the box and wallet views. Two members
 * guard the click: m_requesting while an answer is due, and data, which is empty before the first
 * Show and after a success.
 */
#include "rewardsdk/ui/WithdrawPanel.h"

// PCRE2 requires the code unit width before its header is included; 8 selects the byte functions
// that take UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"
#include "rewardsdk/wire/WireJson.h"

namespace {

constexpr int kCash = 8;

// Compiled once; \w and \s take letters, digits, marks and blanks of every script.
class EmailPattern {
 public:
  EmailPattern() {
    static const char pattern[] = R"(^\s*([A-Za-z0-9_-]+(\.\w+)*@(\w+\.)+\w{2,5})\s*$)";
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                           &error, &offset, nullptr);
    if (!m_code) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(error, message, sizeof message);
      engine::log::Error("the e-mail pattern does not compile: {}", reinterpret_cast<const char*>(message));
      return;
    }
    // Sized from the pattern, so it has room for all of its groups. After a failed compile it
    // stays null and Matches refuses every text.
    m_match = pcre2_match_data_create_from_pattern(m_code, nullptr);
  }
  // Both free functions accept null, which covers a pattern that did not compile.
  ~EmailPattern() {
    pcre2_match_data_free(m_match);
    pcre2_code_free(m_code);
  }
  EmailPattern(const EmailPattern&) = delete;
  EmailPattern& operator=(const EmailPattern&) = delete;

  // Text that is not UTF-8 does not match.
  bool Matches(std::string_view text) const {
    if (!m_code || !m_match) return false;
    // Each call writes its result into the one shared match block, although the method is const,
    // so calls must not overlap on several threads. A negative result means no match or an error,
    // such as malformed UTF-8.
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, m_match, nullptr);
    return rc >= 0;
  }

 private:
  pcre2_code* m_code = nullptr;
  pcre2_match_data* m_match = nullptr;
};

// Empty without a config; the tips then end right after the words that lead up to the address.
std::string SupportAddress() {
  const ZTConfig* config = ZTConfig::Instance();
  return config ? config->email : std::string();
}

}  // namespace

bool WithdrawPanel::IsEmail(std::string_view inputData) {
  // Compiled on the first call and kept until the program ends.
  static const EmailPattern pattern;
  return pattern.Matches(inputData);
}

void WithdrawPanel::Awake() {
  BasePanel::Awake();
  engine::Ref<WithdrawPanel> self(this);
  if (engine::GameObject* button = withdrawBtn.Get())
    ButtonClickHelper::AddClickEvent(*button, [self](engine::GameObject&) {
      // The Ref is looked up at each click, so a click that outlives the panel does nothing.
      if (WithdrawPanel* panel = self.Get()) panel->OnWithdrawClick();
    });
}

void WithdrawPanel::Show(const WithdrawData& option) {
  BasePanel::Show();
  // Storing the option also arms the withdraw button again, since a successful withdrawal empties
  // data.
  data = option;
  engine::log::Info("{}", WireJson::Dump(option));
  if (engine::InputField* field = emailInputField.Get()) field->SetText("");
  if (engine::InputField* field = confirmInputField.Get()) field->SetText("");
  // Hidden first for both kinds of option; the gift card branch turns it on again, so a cash form
  // shows no coin cost left from an earlier option.
  if (engine::Text* sub = subText.Get()) sub->gameObject().SetActive(false);

  auto set = [](const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
  };
  // An amount of 10 with the asset type "USD" and the payment type "PayPal" reads "10 USD PayPal",
  // and the branch adds its ending.
  const std::string heading = NumberFormat::Plain(option.amount) + " " + option.assetType + " " + option.paymentType;
  if (option.type == kCash) {
    if (engine::Image* bg = bgImge.Get()) bg->SetSprite(moneyBgSprite);
    if (engine::Image* bg = btnBgImage.Get()) bg->SetSprite(moneyBtnSprite);
    set(titleText, heading + " account transfer");
    set(emailPlaceholderText, "Fill in your PayPal account");
    set(confirmPlaceholderText, "Confirm your PayPal account");
    set(tipsText,
        "1、Please make sure you have entered the correct PayPal account.The withdrawal will arrive in your  account "
        "within 7 working days, please pay attention to your account.\n 2、 If you have any questions, please send an "
        "email to  " +
            SupportAddress());
    return;
  }
  if (engine::Image* bg = bgImge.Get()) bg->SetSprite(coinBgSprite);
  if (engine::Image* bg = btnBgImage.Get()) bg->SetSprite(coinBtnSprite);
  set(titleText, heading + " gift card");
  if (engine::Text* sub = subText.Get()) {
    sub->gameObject().SetActive(true);
    // An amount of 10 with a coinAmount of 2 gives 5000 coins; a coinAmount of zero gives 0
    // instead of a division by zero.
    const double coins = option.coinAmount != 0.0f ? option.amount / option.coinAmount * 1000.0 : 0.0;
    sub->SetText(NumberFormat::N0(coins) + " Coins for charge");
  }
  set(emailPlaceholderText, "Fill in your Email");
  set(confirmPlaceholderText, "Confirm your Email");
  set(tipsText,
      "1、We will send the Amazon Claim Code to your Email，Please confirm your Email. \n2、once you received the Amazon "
      "Claim Code，you will be able to add it to your Amazon account successfully.\n 3、The withdarwal will arrive in "
      "your account within 7 working days.\n 4、If you have any questions, please send an email to " +
          SupportAddress());
}

void WithdrawPanel::OnWithdrawClick() {
  // One request at a time: a second click while the first is on its way would pay out twice.
  if (m_requesting || !data) return;
  const std::string email = emailInputField ? emailInputField->text() : std::string();
  const std::string confirm = confirmInputField ? confirmInputField->text() : std::string();
  // Two empty inputs pass this comparison and are turned down by the e-mail check that follows.
  if (email != confirm) {
    ZTToastView::Show("The two inputs are inconsistent", 2.0f);
    return;
  }
  if (!IsEmail(email)) {
    ZTToastView::Show("Please enter your email account.", 2.0f);
    return;
  }
  VornNet* vorn = Net::vorn.Get();
  if (!vorn) {
    ZTToastView::Show("Fail,please try again later.", 2.0f);
    return;
  }
  // Set before the request goes out: an answer delivered inside the call would otherwise clear the
  // flag first and leave the button locked afterwards.
  SetRequesting(true);
  engine::Ref<WithdrawPanel> self(this);
  vorn->RequestWithdraw(data->type, data->paymentType, confirm, data->amount,
                        [self](bool success, const std::optional<WithdrawResultData>&) {
                          if (WithdrawPanel* panel = self.Get()) panel->OnWithdrawAnswer(success);
                        });
}

void WithdrawPanel::OnWithdrawAnswer(bool success) {
  // Unlocked on failure too. The option stays in data then, so the player can press the button
  // again.
  SetRequesting(false);
  if (!success || !data) {
    ZTToastView::Show("Fail,please try again later.", 2.0f);
    return;
  }
  // The balance is lowered locally and rounded to whole cents, so 25.10 less 10 is kept as 15.10
  // without float residue.
  ZTGlobalData::moneyAmount = NumberFormat::ToCents(ZTGlobalData::moneyAmount - data->amount);
  // This was the option's last use, so it leaves the shared list. It is found by id, or by amount
  // and payment type when it carries no id.
  if (data->times == 1) {
    const WithdrawData used = *data;
    auto& options = ZTGlobalData::withdrawDatas;
    auto it = std::find_if(options.begin(), options.end(), [&](const WithdrawData& o) {
      return used.id.empty() ? o.amount == used.amount && o.paymentType == used.paymentType : o.id == used.id;
    });
    if (it != options.end()) options.erase(it);
  }
  // Comes after the removal, because the box's cash-out hints name the first option still in the
  // list.
  if (ZTBoxView* box = ZTBoxView::Instance()) box->Refresh();
  ZTWithdrawView* view = ZTWithdrawView::Instance();
  if (MoneyPanel* wallet = view ? view->moneyPanel.Get() : nullptr) {
    wallet->ResetLayout();
    wallet->Layout();
  }
  ZTToastView::Show("Successfully,Please wait 7 working days.", 2.0f);
  // Done with this option: clicks while the form slides out send nothing more.
  data.reset();
  Hide();
}

void WithdrawPanel::SetRequesting(bool requesting) {
  m_requesting = requesting;
  engine::GameObject* button = withdrawBtn.Get();
  // The look of the button just mirrors the flag; OnWithdrawClick tests the flag itself, so the
  // guard holds without a Button component.
  if (auto* look = button ? button->GetComponent<engine::Button>() : nullptr) look->SetInteractable(!requesting);
}
