/*
 * The payload is the list itself, with no record around it; an absent list and an empty one are
 * different states.
 */
#pragma once
// Answer of the withdrawal option list.
#include <optional>
#include <vector>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/WithdrawData.h"

struct WithdrawLimitResponseModel : BaseResponse {
  std::optional<std::vector<WithdrawData>> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
