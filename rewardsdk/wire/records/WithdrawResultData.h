/*
 * Describes the withdrawal that was filed: what is paid out, to which account, its status and what
 * it cost. The cost has its own asset type and amount, apart from the paid ones, and the fee is a
 * third float. `assetType` is text here but an integer in WithdrawRequestModel.
 */
#pragma once
// Payload of a filed withdrawal.
#include <cstdint>
#include <string>

struct WithdrawResultData {
  std::string id;
  float amount = 0.0f;
  std::string paymentTypeCode;
  std::string assetType;
  std::int32_t billStatus = 0;
  std::string createTime;
  std::string symbol;
  std::string paymentAccount;
  std::string paymentName;
  std::string costAssetType;
  float costAmount = 0.0f;
  float fee = 0.0f;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("id", self.id);
    v.Field("amount", self.amount);
    v.Field("paymentTypeCode", self.paymentTypeCode);
    v.Field("assetType", self.assetType);
    v.Field("billStatus", self.billStatus);
    v.Field("createTime", self.createTime);
    v.Field("symbol", self.symbol);
    v.Field("paymentAccount", self.paymentAccount);
    v.Field("paymentName", self.paymentName);
    v.Field("costAssetType", self.costAssetType);
    v.Field("costAmount", self.costAmount);
    v.Field("fee", self.fee);
  }
};
