#pragma once
// One push message as the inbox hands it out: `from` is "/topics/<name>" for a topic message and the
// sender's name for one sent to the user; a message without title and body carries data only.
#include <string>
#include <vector>

#include "rewardsdk/wire/records/PushDataPair.h"

struct PushMessageData {
  std::string messageId;
  std::string from;
  std::string title;
  std::string body;
  std::vector<PushDataPair> data;  // in the order sent
  std::string link;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("messageId", self.messageId);
    v.Field("from", self.from);
    v.Field("title", self.title);
    v.Field("body", self.body);
    v.Field("data", self.data);
    v.Field("link", self.link);
  }
};
