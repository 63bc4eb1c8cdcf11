/*
 * Adds an optional LoginResponseData to the base answer; an answer without a payload leaves `data`
 * empty, so check it first.
 */
#pragma once
// Answer of the visitor login.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/LoginResponseData.h"

struct LoginResponse : BaseResponse {
  std::optional<LoginResponseData> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
