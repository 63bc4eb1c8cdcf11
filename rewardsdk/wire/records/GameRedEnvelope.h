#pragma once
// The reward box offer: the next box's amount and the gate intervals in seconds.
#include <cstdint>

#include "rewardsdk/wire/records/GameAward.h"

struct GameRedEnvelope {
  GameAward award;
  std::int32_t normalInterval = 0;
  std::int32_t unclaimedInterval = 0;
  bool isNew = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("award", self.award);
    v.Field("normalInterval", self.normalInterval);
    v.Field("unclaimedInterval", self.unclaimedInterval);
    v.Field("isNew", self.isNew);
  }
};
