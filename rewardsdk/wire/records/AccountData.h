#pragma once
// Payload of the account answer.
#include <vector>

#include "rewardsdk/wire/records/AssetsData.h"

struct AccountData {
  std::vector<AssetsData> list;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("list", self.list);
  }
};
