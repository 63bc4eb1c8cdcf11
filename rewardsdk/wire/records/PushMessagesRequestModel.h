#pragma once
// The push inbox's ask: this device's push token and the topics it is subscribed to, joined by commas (a
// topic name holds none).
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseRequest.h"

struct PushMessagesRequestModel : BaseRequest {
  std::optional<std::string> gfbtoken;
  std::optional<std::string> topics;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Property("gfbtoken", self.gfbtoken);
    v.Property("topics", self.topics);
    BaseRequest::Members(self, v);
  }
};
