#pragma once
#include <cstdint>

// Interstitial strategy values: `rate` is the restart percentage, `begin` the level around which the
// level-passed interstitial shows; `interval` is kept as received.
struct StrageData {
  std::int32_t begin = 0;
  std::int32_t interval = 0;
  std::int32_t rate = 0;

  StrageData() = default;
  StrageData(std::int32_t beginValue, std::int32_t intervalValue, std::int32_t rateValue)
      : begin(beginValue), interval(intervalValue), rate(rateValue) {}
};
