/*
 * Hands one flag and two daily counters to a visitor by name; unset members read false or 0.
 */
#pragma once
// Bubble envelopes.
#include <cstdint>

struct GameRedBubble {
  bool envelope = false;
  std::int32_t dailyEnvelope = 0;
  std::int32_t dailyEnvelopeMax = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("envelope", self.envelope);
    v.Field("dailyEnvelope", self.dailyEnvelope);
    v.Field("dailyEnvelopeMax", self.dailyEnvelopeMax);
  }
};
