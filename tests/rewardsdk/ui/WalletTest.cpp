/*
 * Plays the wallet from end to end: boxes are opened to earn money, the wallet is opened from the
 * last box, and a cash-out form is filled in and sent to a backend the tests can query. Input goes
 * mostly through clicks and queued text, so frames or seconds must pass before a result is read.
 * Results are compared on several sides: the labels on screen, the client's balance and option
 * list in ZTGlobalData, and the backend's tables. Each test starts the game with its own settings
 * before it touches a view, and the wallet's panels can be reached only while a ZTWithdrawView
 * exists.
 */
#include <gtest/gtest.h>

#include "BoxFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "rewardsdk/ui/HistoryItem.h"
#include "rewardsdk/ui/HistoryPanel.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/WithdrawItem.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTWithdrawView.h"
#include "tests/support/LogLines.h"

namespace {

using boxtest::BoxFixture;

// Boxes of 0.25 at every level; cash-outs of 0.25 (as often as wanted) and 0.50 (once); payouts to
// fail@b.co are refused by the payout, ten seconds after they are asked.
BackendConfig WalletSettings() {
  BackendConfig settings = boxtest::Settings();
  // The last number of an option is its use limit: 0 sets none, and 1 takes the option off the
  // list after one successful withdrawal.
  settings.withdrawOptions = {
      {"paypal-0.25", 8, 0.25, "PayPal", "USD", "$", 1.0, 0},
      {"paypal-0.5", 8, 0.5, "PayPal", "USD", "$", 1.0, 1},
  };
  settings.withdrawals.failedAccounts = {"fail@b.co"};
  return settings;
}

// The panel accessors go through ZTWithdrawView::Instance() on each call instead of keeping a
// reference, because hiding the wallet destroys the view and a later click builds another. They
// dereference it unchecked, so the wallet must be open.
class WalletTest : public BoxFixture {
 protected:
  // Opens `boxes` boxes, one a level, and then the wallet from the last opened box.
  void EarnAndOpenWallet(int boxes) {
    StartGame(WalletSettings());
    for (int i = 0; i < boxes; ++i) {
      PassLevel();
      OpenBox();
      // The last box stays open because its withdraw button is the way into the wallet. With two
      // boxes the order is open, close, open, withdraw, for a balance of 0.50.
      if (i + 1 < boxes) Click(box().openCloseBtn);
    }
    Click(box().withdrawBtn);
    Seconds(0.4f);
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
    ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
  }
  MoneyPanel& wallet() { return *ZTWithdrawView::Instance()->moneyPanel; }
  WithdrawPanel& form() { return *ZTWithdrawView::Instance()->withdrawPanel; }
  HistoryPanel& history() { return *ZTWithdrawView::Instance()->historyPanel; }
  engine::GameObject* Row(float amount) {
    for (const auto& item : wallet().use)
      if (item && item->gameObject().activeInHierarchy() && item->data.amount == amount) return &item->gameObject();
    return nullptr;
  }
  void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
    // The click gives the field the focus, and the queued text reaches it during the frame that
    // follows.
    Click(&field->gameObject());
    engine::EventSystem::QueueText(text);
    app->Frame();
  }
  // The form for the option of `amount`, filled with the two texts.
  void Fill(float amount, const std::string& email, const std::string& confirm) {
    // The row must exist and the balance must cover it; otherwise the form does not open and the
    // assertion below fails.
    Click(Row(amount));
    Seconds(0.4f);
    ASSERT_TRUE(form().gameObject().activeInHierarchy());
    Type(form().emailInputField, email);
    Type(form().confirmInputField, confirm);
  }
  // Withdraws and waits for the service's answer.
  void Withdraw() {
    Click(form().withdrawBtn);
    // When the form refuses the input itself, no request is in flight and the wait ends at once.
    WaitFor([this] { return !form().requestInFlight(); });
  }
  long long Withdrawals() { return Query("SELECT COUNT(*) FROM withdrawals"); }
  // The backend counts money in hundredths, so 25 here stands beside 0.25 in
  // ZTGlobalData::moneyAmount. Asset type 8 is the type the cash-out options use too.
  long long BackendBalance() { return Query("SELECT hundredths FROM balances WHERE asset_type = 8"); }
};

TEST_F(WalletTest, AnOptionAboveTheBalanceAsksForMoreAndOneItCoversOpensTheForm) {
  EarnAndOpenWallet(1);
  EXPECT_EQ(wallet().amountText->text(), "$0.25");
  ASSERT_EQ(wallet().use.size(), 2u);
  // The balance is 0.25, so this option is out of reach: the click answers with a toast and leaves
  // the form closed.
  Click(Row(0.5f));
  EXPECT_EQ(Toast(), "Reach $0.5 to cash out");
  EXPECT_FALSE(form().gameObject().activeInHierarchy());
  // A balance that shows as $0.25 covers an option of 0.25, whatever the float it sums to.
  ZTGlobalData::moneyAmount = 0.1f + 0.15f;
  Click(Row(0.25f));
  Seconds(0.4f);
  ASSERT_TRUE(form().gameObject().activeInHierarchy());
  EXPECT_EQ(form().titleText->text(), "0.25 USD PayPal account transfer");
  EXPECT_EQ(form().emailPlaceholderText->text(), "Fill in your PayPal account");
  EXPECT_EQ(form().confirmPlaceholderText->text(), "Confirm your PayPal account");
  EXPECT_NE(form().tipsText->text().find("please send an email to  support@example.com"), std::string::npos);
  EXPECT_FALSE(form().subText->gameObject().activeSelf());
}

TEST_F(WalletTest, InconsistentOrMalformedAccountsNeverReachTheService) {
  EarnAndOpenWallet(1);
  // The first two pairs hold valid addresses, so only the comparison can refuse them; it is exact
  // about blanks and letter case. The last two pairs agree, so only the address rule can.
  struct Case {
    const char* email;
    const char* confirm;
    const char* toast;
  } cases[] = {
      {"a@b.co", "a@b.co ", "The two inputs are inconsistent"},  // a trailing blank is a difference
      {"a@b.co", "A@b.co", "The two inputs are inconsistent"},
      {"not-an-address", "not-an-address", "Please enter your email account."},
      {"a@b.c", "a@b.c", "Please enter your email account."},
  };
  Click(Row(0.25f));
  Seconds(0.4f);
  for (const Case& c : cases) {
    // SetText replaces the whole content, so nothing from the previous case is left in the fields.
    form().emailInputField->SetText(c.email);
    form().confirmInputField->SetText(c.confirm);
    Seconds(2.5f);  // the last toast has gone
    Click(form().withdrawBtn);
    EXPECT_EQ(Toast(), c.toast) << c.email << " / " << c.confirm;
    EXPECT_FALSE(form().requestInFlight());
  }
  // A request sent by mistake gets time to arrive here; without this the count could read zero too
  // early.
  Settle();
  EXPECT_EQ(Withdrawals(), 0);
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.25f);
}

TEST_F(WalletTest, AWithdrawalTheServiceRefusesKeepsBalanceListAndForm) {
  EarnAndOpenWallet(1);
  // An option the service does not offer, as a stale list would hold.
  ZTGlobalData::withdrawDatas[0].paymentType = "Nowhere";
  const auto options = ZTGlobalData::withdrawDatas.size();
  // The rows are rebuilt so that the one clicked carries the altered option.
  wallet().ResetLayout();
  wallet().Layout();
  Fill(0.25f, "a@b.co", "a@b.co");
  Withdraw();
  EXPECT_EQ(Toast(), "Fail,please try again later.");
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.25f);
  EXPECT_EQ(ZTGlobalData::withdrawDatas.size(), options);
  // Long enough for a closing form to have slid away, so finding it still active shows that it was
  // never told to close.
  Seconds(0.5f);
  EXPECT_TRUE(form().gameObject().activeInHierarchy()) << "the form stays for another try";
  EXPECT_EQ(form().emailInputField->text(), "a@b.co");
  EXPECT_EQ(form().confirmInputField->text(), "a@b.co");
  EXPECT_EQ(Withdrawals(), 0);
  EXPECT_EQ(BackendBalance(), 25);
}

TEST_F(WalletTest, ASuccessfulWithdrawalLowersTheBalanceAndAOneTimeOptionLeavesTheList) {
  EarnAndOpenWallet(2);
  EXPECT_EQ(wallet().amountText->text(), "$0.50");
  Fill(0.5f, "a@b.co", "a@b.co");
  Withdraw();
  EXPECT_EQ(Toast(), "Successfully,Please wait 7 working days.");
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.0f);
  EXPECT_EQ(wallet().amountText->text(), "$0.00");
  EXPECT_EQ(Text(box().smallAccountText), "$0.00") << "the box's labels follow";
  // The 0.5 option had a limit of one use and goes; the unlimited 0.25 option stays listed
  // although the balance is now zero.
  ASSERT_EQ(ZTGlobalData::withdrawDatas.size(), 1u);
  EXPECT_EQ(ZTGlobalData::withdrawDatas[0].id, "paypal-0.25");
  EXPECT_EQ(Row(0.5f), nullptr);
  EXPECT_NE(Row(0.25f), nullptr);
  Seconds(0.4f);
  EXPECT_FALSE(form().gameObject().activeInHierarchy());
  EXPECT_EQ(Withdrawals(), 1);
  EXPECT_EQ(BackendBalance(), 0);
}

TEST_F(WalletTest, TheBoxesCashOutHintNamesTheFirstOptionLeftOnceAOneTimeOneIsUsed) {
  BackendConfig settings = WalletSettings();
  // The one-time option comes first here, so the hint names it until it is used up and then has to
  // move on to the $1 option.
  settings.withdrawOptions = {
      {"paypal-0.5", 8, 0.5, "PayPal", "USD", "$", 1.0, 1},
      {"paypal-1", 8, 1.0, "PayPal", "USD", "$", 1.0, 0},
  };
  StartGame(settings);
  EXPECT_EQ(Text(box().openTipsText), "Reach $0.5 to cash out to PayPal");
  // Two boxes of 0.25 earn exactly the 0.50 that the first option costs.
  for (int i = 0; i < 2; ++i) {
    PassLevel();
    OpenBox();
    if (i == 0) Click(box().openCloseBtn);
  }
  Click(box().withdrawBtn);
  Seconds(0.4f);
  Fill(0.5f, "a@b.co", "a@b.co");
  Withdraw();
  ASSERT_EQ(Withdrawals(), 1);
  EXPECT_EQ(Text(box().openTipsText), "Reach $1 to cash out to PayPal") << "the 0.5 option is gone";
  EXPECT_EQ(Text(box().accountTipsText), "Reach $1 to cash out to PayPal");
}

TEST_F(WalletTest, BackFromAWithdrawalTheOpenedBoxStillShowsWhatItGave) {
  EarnAndOpenWallet(1);
  ASSERT_TRUE(ZTGlobalData::gameRedEnvelope);
  ZTGlobalData::gameRedEnvelope->award.amount = 0.07f;  // the next box's amount, as the booking answered it
  Fill(0.25f, "a@b.co", "a@b.co");
  Withdraw();
  ASSERT_EQ(Withdrawals(), 1);
  EXPECT_TRUE(box().openPanel->activeInHierarchy()) << "the opened box waits under the wallet";
  // The award in the global data was overwritten above, so this label must still hold what was
  // written when the box was opened, while the balance label below follows the withdrawal: 0.25
  // less 0.25.
  EXPECT_EQ(Text(box().awardText), "$0.25") << "\"You got\" names what this box paid, not the next one";
  EXPECT_EQ(Text(box().accountText), "$0.00");
}

TEST_F(WalletTest, BlanksAroundAValidAddressAreAcceptedAndSentAsTyped) {
  EarnAndOpenWallet(1);
  // Both fields carry the same blanks, as the comparison would refuse a difference. The query then
  // finds the account stored with them.
  Fill(0.25f, " a@b.co ", " a@b.co ");
  Withdraw();
  EXPECT_EQ(Toast(), "Successfully,Please wait 7 working days.");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM withdrawals WHERE account = ' a@b.co '"), 1);
}

TEST_F(WalletTest, ClicksWhileAWithdrawalIsUnderWaySendNothingMore) {
  EarnAndOpenWallet(2);
  // The balance of 0.50 would pay this unlimited option twice, so a second request would succeed
  // and show up: one withdrawal must leave 25 hundredths, where two would leave 0.
  Fill(0.25f, "a@b.co", "a@b.co");
  // Five clicks as fast as a finger can: before and after the answer, while the form slides out.
  for (int i = 0; i < 5; ++i) Click(form().withdrawBtn);
  WaitFor([this] { return !form().requestInFlight(); });
  Settle();
  Seconds(0.5f);
  EXPECT_EQ(Withdrawals(), 1);
  EXPECT_EQ(BackendBalance(), 25);
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.25f);
}

TEST_F(WalletTest, TheHistoryShowsEachWithdrawalsStatusAndTheTotalSettled) {
  EarnAndOpenWallet(2);
  Fill(0.25f, "a@b.co", "a@b.co");
  Withdraw();
  Seconds(2.5f);
  Fill(0.25f, "fail@b.co", "fail@b.co");
  Withdraw();
  Seconds(0.5f);
  Click(wallet().historyBtn);
  ASSERT_TRUE(WaitFor([this] { return history().use.size() == 2; }));
  // Neither payout has been decided yet, so both rows show the audit picture and the settled total
  // is $0.
  for (const auto& row : history().use) EXPECT_EQ(row->statuImage->sprite(), row->statuAudit);
  EXPECT_EQ(history().amountText->text(), "$0");
  EXPECT_FALSE(history().noDataObj->activeSelf());

  Seconds(11.0f);  // the backend's settle delay
  // Leaving and reopening the history makes it ask for the list again.
  Click(history().backObj);
  Seconds(0.4f);
  Click(wallet().historyBtn);
  // Two rows were there before, so the wait below could be met by the old ones; the new answer is
  // given time to arrive first.
  Settle();
  ASSERT_TRUE(WaitFor([this] { return history().use.size() == 2; }));
  int settled = 0, failed = 0;
  for (const auto& row : history().use) {
    settled += row->statuImage->sprite() == row->statuSettled;
    failed += row->statuImage->sprite() == row->statuFailed;
  }
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(history().amountText->text(), "$0.25") << "only what was settled counts";
  // Two withdrawals took 0.50 down to 0, and the refused one returned 0.25.
  EXPECT_EQ(BackendBalance(), 25) << "the refused payout was given back";
}

TEST_F(WalletTest, HidingTheWalletEndsTheViewAndTheNextWithdrawClickBuildsAFreshOne) {
  EarnAndOpenWallet(1);
  engine::Ref<ZTWithdrawView> first(ZTWithdrawView::Instance());
  Click(wallet().backObj);
  Seconds(0.4f);
  // The reference does not keep the view alive; it turns false once the object is destroyed.
  EXPECT_FALSE(first);
  Click(box().withdrawBtn);
  Seconds(0.4f);
  ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
  // Two rows, not four: the new wallet builds its list from the start.
  EXPECT_EQ(wallet().use.size(), 2u);
}

TEST_F(WalletTest, AnEmptyOptionListShowsTheBalanceWithoutRowsOrThreshold) {
  BackendConfig settings = WalletSettings();
  settings.withdrawOptions.clear();
  StartGame(settings);
  ASSERT_TRUE(ZTGlobalData::withdrawDatas.empty());
  // With no option left to name, both hints are empty rather than showing a threshold of zero.
  EXPECT_EQ(Text(box().openTipsText), "");
  EXPECT_EQ(Text(box().accountTipsText), "");
  PassLevel();
  OpenBox();
  Click(box().withdrawBtn);
  Seconds(0.4f);
  ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
  EXPECT_EQ(wallet().amountText->text(), "$0.25");
  EXPECT_TRUE(wallet().use.empty());
}

}  // namespace

namespace {

TEST_F(WalletTest, TheContactButtonMailsTheSupportAddress) {
  EarnAndOpenWallet(1);
  Click(wallet().historyBtn);
  Seconds(0.4f);
  // The log is caught from just before the click, after the history has opened.
  testsupport::LogLines log;
  // The size is tested first because back() on an empty list is undefined.
  Click(history().contactBtn);
  // A run without a window hands the mail to nobody and logs where it would have gone.
  EXPECT_TRUE(log.Has("mailto:support@example.com")) << (log.size() == 0 ? "" : log.lines().back());
}

}  // namespace
