/*
 * Adds an optional BaseDataStrategy to the base answer; the strategies themselves are in
 * StrategyListData, once the payload is deciphered.
 */
#pragma once
// Answer of the strategy requests.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/BaseDataStrategy.h"

struct StrategyResponse : BaseResponse {
  std::optional<BaseDataStrategy> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
