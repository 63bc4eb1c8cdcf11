/*
 * Describes one ticket with its type, cost and countdown. Both numbers must be whole, so a cost of
 * 5.0 is read as 5 and 5.5 fails.
 */
#pragma once
// A ticket of the lucky slot.
#include <cstdint>
#include <string>

struct GameLuckySlotTicket {
  std::string type;
  std::int32_t cost = 0;
  std::int32_t countdown = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("type", self.type);
    v.Field("cost", self.cost);
    v.Field("countdown", self.countdown);
  }
};
