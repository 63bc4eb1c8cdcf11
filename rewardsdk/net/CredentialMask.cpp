#include "rewardsdk/net/CredentialMask.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Index just past the JSON string that starts at `open` (a quote).
size_t StringEnd(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

bool IsCredentialName(std::string_view name) {
  auto equals = [name](std::string_view other) {
    return name.size() == other.size() && std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  return equals("token") || equals("app_secret");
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
    if (j >= text.size() || text[j] != ':' || !IsCredentialName(name)) continue;
    ++j;
    while (j < text.size() && IsSpace(text[j])) ++j;
    out.append(text.substr(i, j - i));
    i = j;
    if (i >= text.size() || text[i] == '{' || text[i] == '[') continue;
    if (text[i] == '"') {
      i = StringEnd(text, i);
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsSpace(text[i])) ++i;
    }
    out.append("\"\"");
  }
  return out;
}

std::string CredentialMask::ForLog(std::string_view text) { return engine::log::Excerpt(Blank(text)); }
