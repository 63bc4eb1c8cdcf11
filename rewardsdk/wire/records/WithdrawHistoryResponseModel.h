/*
 * Wraps WithdrawHistoryData in an optional, so an answer without a payload differs from a history
 * whose list is empty.
 */
#pragma once
// Answer of the withdrawal history.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/WithdrawHistoryData.h"

struct WithdrawHistoryResponseModel : BaseResponse {
  std::optional<WithdrawHistoryData> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
