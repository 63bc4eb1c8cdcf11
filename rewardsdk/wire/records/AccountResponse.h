/*
 * Extends the common answer envelope with the account payload. The envelope is visited first, so
 * written JSON starts with `code`, and `data` stays empty when the answer has none.
 */
#pragma once
// Answer of the balance query.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/AccountData.h"

struct AccountResponse : BaseResponse {
  std::optional<AccountData> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
