#pragma once
// Ad statistics of `StatAd`: `video` and `interstitial` are 0 or 1, `statType` the ad action.
#include <cstdint>

struct GameServerAdStat {
  std::int32_t video = 0;
  std::int32_t interstitial = 0;
  std::int32_t statType = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("video", self.video);
    v.Field("interstitial", self.interstitial);
    v.Field("statType", self.statType);
  }
};
