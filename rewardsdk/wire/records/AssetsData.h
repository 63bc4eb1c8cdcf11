#pragma once
// One balance entry of the account answer. Asset type 8 is cash, 0 coins.
#include <cstdint>
#include <string>

struct AssetsData {
  std::int32_t assetType = 0;
  std::int32_t awardType = 0;
  std::string currencyCode;
  float amount = 0.0f;
  std::string detailId;
  std::string id;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("assetType", self.assetType);
    v.Field("awardType", self.awardType);
    v.Field("currencyCode", self.currencyCode);
    v.Field("amount", self.amount);
    v.Field("detailId", self.detailId);
    v.Field("id", self.id);
  }
};
