/*
 * Checks a push message against fixed size and character limits and reports the first problem
 * found as a line of text. Problem tests the title, body and sender, then walks the data pairs
 * while adding up their sizes, and judges the link and the total last. The helpers work on single
 * bytes and keep no state, so a result depends on the message alone.
 */
#include "rewardsdk/wire/PushMessageRules.h"

#include <cstdint>

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates) with no control character but, where allowed, "\n".
bool CleanText(std::string_view text, bool lineBreaks) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && !(lineBreaks && c == '\n')) || c == 0x7f) return false;
      ++i;
      continue;
    }
    // Zero marks bytes that cannot start a sequence: continuation bytes (0x80 to 0xbf) and 0xc0
    // and 0xc1, which could only begin overlong two-byte forms. That is why the overlong test
    // below covers lengths 3 and 4 only.
    std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (length == 0 || c > 0xf4 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0f,
    // so code goes 0x2, 0x82, 0x20AC.
    std::uint32_t code = c & (0xff >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // The last range holds the control characters that take two bytes in UTF-8, which the
    // single-byte branch cannot see.
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff || (code >= 0x80 && code < 0xa0)) return false;
    i += length;
  }
  return true;
}

bool KeyName(std::string_view key) {
  if (key.empty() || key.size() > PushMessageRules::kMaxKey) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

bool WebLink(std::string_view link) {
  const bool scheme = link.starts_with("https://") || link.starts_with("http://");
  if (!scheme || link.size() > PushMessageRules::kMaxLink) return false;
  for (char c : link)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '"' || c == '<' || c == '>' ||
        c == '\\')
      return false;
  return link.find("://") + 3 < link.size();
}

}  // namespace

bool PushMessageRules::IsTopicName(std::string_view topic) {
  if (topic.empty() || topic.size() > kMaxTopic) return false;
  for (char c : topic)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.' || c == '~' || c == '%'))
      return false;
  return true;
}

std::string PushMessageRules::Problem(const PushMessageData& message) {
  if (message.title.empty() && message.body.empty() && message.data.empty()) return "the message has no title, body or data";
  if (message.title.size() > kMaxTitle) return "the title is longer than " + std::to_string(kMaxTitle) + " bytes";
  if (message.body.size() > kMaxBody) return "the body is longer than " + std::to_string(kMaxBody) + " bytes";
  if (!CleanText(message.title, false)) return "the title is not clean UTF-8 text on one line";
  if (!CleanText(message.body, true)) return "the body is not clean UTF-8 text";
  if (!CleanText(message.from, false) || message.from.size() > kMaxTopic + 8) return "the sender is not a clean name";
  if (message.data.size() > kMaxPairs) return "more than " + std::to_string(kMaxPairs) + " data pairs";
  std::size_t total = message.title.size() + message.body.size() + message.link.size();
  for (std::size_t i = 0; i < message.data.size(); ++i) {
    const auto& [key, value] = message.data[i];
    // Earlier keys have already passed KeyName, so a repeated key is fit to be quoted in the
    // answer. The pair limit above keeps this nested scan short.
    for (std::size_t j = 0; j < i; ++j)
      if (message.data[j].key == key) return "the data key " + key + " is given twice";
    if (!KeyName(key)) return "the data key \"" + key.substr(0, kMaxKey) + "\" is not a name of letters, digits and _-.";
    if (value.size() > kMaxValue) return "the value of " + key + " is longer than " + std::to_string(kMaxValue) + " bytes";
    if (!CleanText(value, true)) return "the value of " + key + " is not clean UTF-8 text";
    total += key.size() + value.size();
  }
  if (!message.link.empty() && !WebLink(message.link)) return "the link is not an http or https address";
  // Needed besides the single limits: a title of 200, a body of 2000 and a link of 2048 bytes each
  // pass, yet sum to 4248.
  if (total > kMaxTotal) return "the message is larger than " + std::to_string(kMaxTotal) + " bytes";
  return std::string();
}
