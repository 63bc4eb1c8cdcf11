/*
 * Wraps a single award that is not optional, so a missing one reads as a default `GameAward`.
 */
#pragma once
// Custom event award.

#include "rewardsdk/wire/records/GameAward.h"

struct GameCustom {
  GameAward award;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("award", self.award);
  }
};
