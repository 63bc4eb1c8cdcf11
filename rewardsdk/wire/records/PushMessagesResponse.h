#pragma once
// Answer of the push inbox: the messages not handed out before, oldest first.
#include <optional>
#include <vector>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/PushMessageData.h"

struct PushMessagesResponse : BaseResponse {
  std::optional<std::vector<PushMessageData>> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
