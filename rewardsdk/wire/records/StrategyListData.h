/*
 * Wraps the strategies in one list under the key "items"; it starts empty.
 */
#pragma once
// Deciphered strategy payload.
#include <vector>

#include "rewardsdk/wire/records/StrategyItem.h"

struct StrategyListData {
  std::vector<StrategyItem> items;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("items", self.items);
  }
};
