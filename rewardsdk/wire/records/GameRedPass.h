/*
 * Hands two flags and two daily counters to a visitor under their member names; whatever is left
 * unset stays false or 0.
 */
#pragma once
// Level-pass envelopes.
#include <cstdint>

struct GameRedPass {
  bool envelope = false;
  bool interstitial = false;
  std::int32_t dailyEnvelope = 0;
  std::int32_t dailyEnvelopeMax = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("envelope", self.envelope);
    v.Field("interstitial", self.interstitial);
    v.Field("dailyEnvelope", self.dailyEnvelope);
    v.Field("dailyEnvelopeMax", self.dailyEnvelopeMax);
  }
};
