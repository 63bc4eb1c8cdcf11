#pragma once
// Ad switches of a game answer; `actual.video` says whether a rewarded video must be watched first.

#include "rewardsdk/wire/records/GameAdData.h"

struct GameServerAds {
  GameAdData cache;
  GameAdData expect;
  GameAdData actual;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("cache", self.cache);
    v.Field("expect", self.expect);
    v.Field("actual", self.actual);
  }
};
