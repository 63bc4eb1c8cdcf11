/*
 * Wraps a list of awards under the single key "awards"; it starts empty.
 */
#pragma once
// Turntable rewards.
#include <vector>

#include "rewardsdk/wire/records/GameAward.h"

struct GameTurntable {
  std::vector<GameAward> awards;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("awards", self.awards);
  }
};
