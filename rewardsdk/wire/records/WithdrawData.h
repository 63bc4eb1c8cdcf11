#pragma once
// A withdrawal option or a history entry. `type` 8 pays cash to PayPal; `billStatus` 0 or 1 is under review, 3
// settled, anything else failed; the first 10 characters of `createTime` are Unix seconds; `times` 1 means the
// option can be used once.
#include <cstdint>
#include <string>

struct WithdrawData {
  float amount = 0.0f;
  std::string paymentType;
  std::string assetType;
  std::int32_t billStatus = 0;
  std::string createTime;
  std::string symbol;
  std::int32_t type = 0;
  float coinAmount = 0.0f;
  std::string id;
  std::int32_t times = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("amount", self.amount);
    v.Field("paymentType", self.paymentType);
    v.Field("assetType", self.assetType);
    v.Field("billStatus", self.billStatus);
    v.Field("createTime", self.createTime);
    v.Field("symbol", self.symbol);
    v.Field("type", self.type);
    v.Field("coinAmount", self.coinAmount);
    v.Field("id", self.id);
    v.Field("times", self.times);
  }
};
