#pragma once
// Scratch card rewards.

#include "rewardsdk/wire/records/GameAward.h"

struct GameLuckyScratch {
  // The hit award's amount, else the extra award's.
  float GetAllAmount() const { return award.hit ? award.amount : awardExt.amount; }
  GameAward award;
  GameAward awardExt;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("award", self.award);
    v.Field("awardExt", self.awardExt);
  }
};
