#include "rewardsdk/net/CredentialMask.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Index of the quote that closes the JSON string starting at `open` (a quote), or the text's size when the
// string is not closed.
size_t ClosingQuote(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

// Index just past the JSON string that starts at `open`.
size_t StringEnd(std::string_view text, size_t open) { return std::min(ClosingQuote(text, open) + 1, text.size()); }

// `lower` is in lower case.
bool NameIs(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() && std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

enum class Kind { Kept, Credential, Account };

Kind KindOf(std::string_view name) {
  if (NameIs(name, "token") || NameIs(name, "app_secret")) return Kind::Credential;
  if (NameIs(name, "paymentaccount")) return Kind::Account;
  return Kind::Kept;
}

}  // namespace

std::string CredentialMask::Blank(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      out.push_back(text[i++]);
      continue;
    }
    const size_t end = StringEnd(text, i);
    const std::string_view name = text.substr(i + 1, end >= i + 2 ? end - i - 2 : 0);
    out.append(text.substr(i, end - i));
    i = end;
    size_t j = i;
    while (j < text.size() && IsSpace(text[j])) ++j;
    const Kind kind = KindOf(name);
    if (j >= text.size() || text[j] != ':' || kind == Kind::Kept) continue;
    ++j;
    while (j < text.size() && IsSpace(text[j])) ++j;
    out.append(text.substr(i, j - i));
    i = j;
    if (i >= text.size() || text[i] == '{' || text[i] == '[') continue;
    if (text[i] == '"') {
      const std::string_view value = text.substr(i + 1, ClosingQuote(text, i) - i - 1);
      i = StringEnd(text, i);
      out.append("\"").append(kind == Kind::Account ? MaskAccount(value) : std::string()).append("\"");
      continue;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsSpace(text[i])) ++i;
    out.append("\"\"");
  }
  return out;
}

std::string CredentialMask::MaskAccount(std::string_view account) {
  if (account.empty()) return std::string();
  // The first character only when it is a plain one: an escape or a byte of a longer UTF-8 character would
  // leave broken text behind.
  const unsigned char first = static_cast<unsigned char>(account.front());
  std::string masked;
  if (first >= 0x20 && first < 0x7F && first != '\\' && first != '@') masked.push_back(account.front());
  masked += "***";
  // The domain follows the last "@", which JSON never escapes, so the rest is whole text of its own.
  if (const size_t at = account.rfind('@'); at != std::string_view::npos) masked.append(account.substr(at));
  return masked;
}

std::string CredentialMask::ForLog(std::string_view text) { return engine::log::Excerpt(Blank(text)); }
