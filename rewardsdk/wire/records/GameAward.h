/*
 * Carries one award as plain fields, shared by the game records for rewards and balances alike.
 * Keys missing from an answer leave the zero, empty or false defaults.
 */
#pragma once
// One reward of a game.
#include <cstdint>
#include <string>

struct GameAward {
  std::int32_t awardType = 0;
  std::string currency;
  float amount = 0.0f;
  std::int32_t day = 0;
  std::string id;
  // `GameLuckyScratch::GetAllAmount` uses this flag to choose between its two awards.
  bool hit = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("awardType", self.awardType);
    v.Field("currency", self.currency);
    v.Field("amount", self.amount);
    v.Field("day", self.day);
    v.Field("id", self.id);
    v.Field("hit", self.hit);
  }
};
