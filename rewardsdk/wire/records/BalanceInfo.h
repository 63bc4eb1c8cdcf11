#pragma once
// One balance of the user; made by the client from `AssetsData`.
#include <cstdint>
#include <string>

struct BalanceInfo {
  std::int32_t assetType = 0;
  std::string currencyCode;
  float amount = 0.0f;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("assetType", self.assetType);
    v.Field("currencyCode", self.currencyCode);
    v.Field("amount", self.amount);
  }
};
