/*
 * Holds an award list, a day number and a flag for today; a fresh record has no awards, day 0 and
 * false.
 */
#pragma once
// Daily sign-in rewards.
#include <cstdint>
#include <vector>

#include "rewardsdk/wire/records/GameAward.h"

struct GameSingin {
  std::vector<GameAward> awards;
  std::int32_t currentDay = 0;
  bool signToday = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("awards", self.awards);
    v.Field("currentDay", self.currentDay);
    v.Field("signToday", self.signToday);
  }
};
