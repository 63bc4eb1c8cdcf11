/*
 * Pairs the slot's awards with its tickets. Both lists are replaced as a whole when present and
 * stay at their defaults when null or missing.
 */
#pragma once
// Lucky slot rewards and tickets.
#include <vector>

#include "rewardsdk/wire/records/GameAward.h"
#include "rewardsdk/wire/records/GameLuckySlotTicket.h"

struct GameLuckySlot {
  std::vector<GameAward> awards;
  std::vector<GameLuckySlotTicket> tickets;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("awards", self.awards);
    v.Field("tickets", self.tickets);
  }
};
