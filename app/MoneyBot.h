#pragma once
// The autoplay's money path, played through taps as a player would: after a passed level it opens the
// reward box it is offered (sitting through the rewarded video when the box asks for one) and, once the
// balance covers the smallest withdrawal option, cashes that option out to its payout account from the
// opened box's withdraw button. Without a payout account it never withdraws. It needs the app's network in
// lockstep, as every autoplay run has it.
#include <string>

#include "engine/app/App.h"

namespace engine {
class GameObject;
}

namespace mosaic {

class MoneyBot {
 public:
  MoneyBot(engine::App& app, std::string payoutAccount) : m_app(app), m_payoutAccount(std::move(payoutAccount)) {}

  // Right after a level was passed: deals with whatever box the pass brought, and leaves no SDK dialog open.
  void AfterLevelPassed();

  int boxesOffered() const { return m_offered; }
  int boxesOpened() const { return m_opened; }
  int withdrawals() const { return m_withdrawals; }

 private:
  bool OpenBox();
  bool Withdraw();
  bool Tap(engine::GameObject* object);
  bool Type(engine::GameObject* field, const std::string& text);

  engine::App& m_app;
  std::string m_payoutAccount;
  int m_offered = 0;
  int m_opened = 0;
  int m_withdrawals = 0;
};

}  // namespace mosaic
