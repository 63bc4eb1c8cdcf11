/*
 * Pairs a list of entries with a total; `total` is text and is not derived from the list's size.
 */
#pragma once
// Payload of the withdrawal history.
#include <string>
#include <vector>

#include "rewardsdk/wire/records/WithdrawData.h"

struct WithdrawHistoryData {
  std::string total;
  std::vector<WithdrawData> list;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("total", self.total);
    v.Field("list", self.list);
  }
};
