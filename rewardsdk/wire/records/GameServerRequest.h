/*
 * Combines the game code, three cached-ad numbers and the device facts with the base request.
 * `extensions` and `stat` are optional because not every request has them to give, while
 * `bizAction` is a plain member and is always visited.
 */
#pragma once
// Body of every game-reward request.
#include <cstdint>
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseRequest.h"
#include "rewardsdk/wire/records/GameServerBiz.h"
#include "rewardsdk/wire/records/GameServerRequestExtends.h"
#include "rewardsdk/wire/records/GameServerAdStat.h"

struct GameServerRequest : BaseRequest {
  std::string gameCode;
  std::int32_t cachedInterstitial = 0;
  std::int32_t cachedVideo = 0;
  std::int32_t cachedNative = 0;
  GameServerBiz bizAction;
  std::optional<GameServerRequestExtends> extensions;
  std::optional<GameServerAdStat> stat;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("gameCode", self.gameCode);
    v.Field("cachedInterstitial", self.cachedInterstitial);
    v.Field("cachedVideo", self.cachedVideo);
    v.Field("cachedNative", self.cachedNative);
    v.Field("bizAction", self.bizAction);
    v.Field("extensions", self.extensions);
    v.Field("stat", self.stat);
    // The base members come after the record's own here; the response records visit theirs first.
    BaseRequest::Members(self, v);
  }
};
