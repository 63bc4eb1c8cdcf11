/*
 * Adds an optional WithdrawResultData to the base answer; check `data` before reading the id or
 * status of the bill.
 */
#pragma once
// Answer of a withdrawal request.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/WithdrawResultData.h"

struct WithdrawResponseModel : BaseResponse {
  std::optional<WithdrawResultData> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
