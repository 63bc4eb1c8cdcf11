/*
 * Adds an optional payload to the base answer; `data` is empty until something fills it, so check
 * before reading.
 */
#pragma once
// Answer of the game-reward requests.
#include <optional>

#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/GameData.h"

struct GameServerResponse : BaseResponse {
  std::optional<GameData> data;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    BaseResponse::Members(self, v);
    v.Field("data", self.data);
  }
};
