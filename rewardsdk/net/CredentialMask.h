#pragma once
// Blanks credentials in texts about to be logged: the value of every JSON member named "token" or
// "app_secret" (any letter case, at any depth) becomes "". Everything else is kept byte for byte.
#include <string>
#include <string_view>

class CredentialMask {
 public:
  static std::string Blank(std::string_view text);
  // An answer text as it goes into a log line: blanked first (so a cut never leaves half a token), then cut
  // to a few hundred bytes (engine::log::Excerpt).
  static std::string ForLog(std::string_view text);
};
