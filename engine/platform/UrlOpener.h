#pragma once
// Hands a URL (https:, mailto:) to the desktop, which opens it in the program the user chose. Only a
// windowed app does: headless runs have nobody to show it to, so they log it instead.
#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
 public:
  // False, after one log line, when nothing was opened.
  static bool Open(std::string_view url);
  // "mailto:" URL with the subject and body percent-encoded.
  static std::string MailTo(std::string_view address, std::string_view subject, std::string_view body);
};

}  // namespace engine
