#pragma once
// Masks what must not reach a log file in the clear, in texts about to be logged. Credentials: the value of
// every JSON member named "token" or "app_secret" becomes "". Payout accounts: the value of every member
// named "paymentAccount" keeps its first character and its domain, "player@example.com" becoming
// "p***@example.com" (enough to tell two accounts apart in a support case, not enough to write to one).
// Names match in any letter case, at any depth; everything else is kept byte for byte.
#include <string>
#include <string_view>

class CredentialMask {
 public:
  static std::string Blank(std::string_view text);
  // A payout account as it may appear in a log line (the rule above); "" stays "".
  static std::string MaskAccount(std::string_view account);
  // An answer text as it goes into a log line: blanked first (so a cut never leaves half a token), then cut
  // to a few hundred bytes (engine::log::Excerpt).
  static std::string ForLog(std::string_view text);
};
