/*
 * Hands an award list and one interval to a visitor by name; a fresh record has no awards and
 * interval 0.
 */
#pragma once
// Random awards.
#include <cstdint>
#include <vector>

#include "rewardsdk/wire/records/GameAward.h"

struct GameRandomAward {
  std::vector<GameAward> list;
  std::int32_t interval = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("list", self.list);
    v.Field("interval", self.interval);
  }
};
