/*
 * Adds an optional currency filter to the base request. Both members are properties, so a query
 * reads "currencies=USD&random=42&", or "currencies=&random=42&" without a filter.
 */
#pragma once
// Balance query.
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseRequest.h"

struct AssetsRequestModel : BaseRequest {
  std::optional<std::string> currencies;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Property("currencies", self.currencies);
    BaseRequest::Members(self, v);
  }
};
