#pragma once
// Answer of the device-id request: `data` is DES-enciphered JSON of `ODIDData`.
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseResponse.h"

struct ODIDResponse : BaseResponse {
  std::optional<std::string> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
