/*
 * Builds mailto links and passes URLs to the desktop through SDL. Open needs a running app with a
 * window; otherwise it logs and returns false. MailTo only returns text, which the caller can then
 * give to Open.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include "engine/app/App.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Works byte by byte, so a UTF-8 character becomes several escapes: a space gives %20, "é" gives
// %C3%A9. The unsigned type keeps bytes above 127 from turning into negative digit indexes.
std::string PercentEncoded(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string UrlOpener::MailTo(std::string_view address, std::string_view subject, std::string_view body) {
  std::string url = "mailto:" + PercentEncoded(address);
  url += "?subject=" + PercentEncoded(subject);
  url += "&body=" + PercentEncoded(body);
  // The address keeps its "@": mail programs expect it plain.
  if (auto at = url.find("%40"); at != std::string::npos && at < url.find('?')) url.replace(at, 3, "@");
  return url;
}

bool UrlOpener::Open(std::string_view url) {
  // What follows "?" (a mail's subject and body, a link's parameters) stays out of the log.
  const std::string_view shown = url.substr(0, url.find('?'));
  App* app = App::Current();
  if (!app || app->config().headless) {
    log::Info("no desktop to open {} on (headless)", shown);
    return false;
  }
  // The view need not end in a zero byte, which SDL expects, hence the copy.
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    log::Error("{} could not be opened: {}", shown, SDL_GetError());
    return false;
  }
  log::Info("opened {}", shown);
  return true;
}

}  // namespace engine
