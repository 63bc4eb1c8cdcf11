/*
 * Pairs one award with a flag whose wire key is spelled "taked"; correcting the spelling would
 * change the format.
 */
#pragma once
// Registration reward.

#include "rewardsdk/wire/records/GameAward.h"

struct GameRegister {
  GameAward award;
  bool taked = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("award", self.award);
    v.Field("taked", self.taked);
  }
};
