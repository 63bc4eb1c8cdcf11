/*
 * Serves three requests with one body on top of the base request. The payment code and account are
 * optional, but `assetType` and `paymentAmount` are plain numbers, so a request that leaves them
 * unset has them visited as 0.
 */
#pragma once
// Withdrawal option list, history and withdrawal request.
#include <cstdint>
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseRequest.h"

struct WithdrawRequestModel : BaseRequest {
  std::int32_t assetType = 0;
  std::optional<std::string> paymentTypeCode;
  std::optional<std::string> paymentAccount;
  float paymentAmount = 0.0f;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Property("assetType", self.assetType);
    v.Property("paymentTypeCode", self.paymentTypeCode);
    v.Property("paymentAccount", self.paymentAccount);
    v.Property("paymentAmount", self.paymentAmount);
    BaseRequest::Members(self, v);
  }
};
