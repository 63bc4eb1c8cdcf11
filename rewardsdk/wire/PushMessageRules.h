#pragma once
// What a push message may hold: the sender refuses any other, and the device drops any other it is handed.
// Texts are UTF-8 without control characters (a body may break lines), a link is an http or https address,
// data keys are short names, and the whole message stays within the size a phone service carries.
#include <cstddef>
#include <string>
#include <string_view>

#include "rewardsdk/wire/records/PushMessageData.h"

class PushMessageRules {
 public:
  static constexpr std::size_t kMaxTitle = 200;
  static constexpr std::size_t kMaxBody = 2000;
  static constexpr std::size_t kMaxPairs = 32;
  static constexpr std::size_t kMaxKey = 64;
  static constexpr std::size_t kMaxValue = 1024;
  static constexpr std::size_t kMaxLink = 2048;
  static constexpr std::size_t kMaxTotal = 4096;  // title, body, link and every key and value together
  static constexpr std::size_t kMaxTopic = 900;

  // Empty when the message may be sent; otherwise what is wrong with it, in one line.
  static std::string Problem(const PushMessageData& message);
  // Letters, digits and "-_.~%", 1 to 900 of them.
  static bool IsTopicName(std::string_view topic);
};
