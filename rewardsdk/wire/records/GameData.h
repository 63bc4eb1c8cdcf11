/*
 * Combines the level state, ad switches, per-game data and award lists of one game answer. All
 * members are plain fields, so none of them would appear in a query text.
 */
#pragma once
// Payload of the game-reward answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rewardsdk/wire/records/GameServerAds.h"
#include "rewardsdk/wire/records/GameExtends.h"
#include "rewardsdk/wire/records/GameAward.h"

struct GameData {
  std::string versionId;
  // An absent optional is written as null, whereas the lists below are written as [] when empty.
  std::optional<GameServerAds> ads;
  std::int32_t totalLevel = 0;
  std::int32_t currentLevel = 0;
  std::int32_t countdown = 0;
  bool doubled = false;
  std::optional<GameExtends> extensions;
  // Awards and balances share one record type, so only the list tells them apart.
  std::vector<GameAward> awards;
  std::vector<GameAward> balances;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("versionId", self.versionId);
    v.Field("ads", self.ads);
    v.Field("totalLevel", self.totalLevel);
    v.Field("currentLevel", self.currentLevel);
    v.Field("countdown", self.countdown);
    v.Field("doubled", self.doubled);
    v.Field("extensions", self.extensions);
    v.Field("awards", self.awards);
    v.Field("balances", self.balances);
  }
};
