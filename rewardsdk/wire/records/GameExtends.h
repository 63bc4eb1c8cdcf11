/*
 * Gathers one optional record per game, so an empty optional tells a game that was not reported
 * from one reported with default values. The string keys in `Members` fix the spelling of written
 * JSON, while reading ignores letter case.
 */
#pragma once
// Per-game data of a game answer; only the games the service reports are present.
#include <optional>
#include <string>

#include "rewardsdk/wire/records/GameRegister.h"
#include "rewardsdk/wire/records/GameSingin.h"
#include "rewardsdk/wire/records/GameTurntable.h"
#include "rewardsdk/wire/records/GameLuckySlot.h"
#include "rewardsdk/wire/records/GameLuckyScratch.h"
#include "rewardsdk/wire/records/GameRedEnvelope.h"
#include "rewardsdk/wire/records/GameRandomAward.h"
#include "rewardsdk/wire/records/GameCustom.h"
#include "rewardsdk/wire/records/GameRedBubble.h"
#include "rewardsdk/wire/records/GameRedPass.h"

struct GameExtends {
  // The leading `::` is needed where a member has the same name as its type, because inside the
  // struct the plain name would then mean the member.
  std::optional<::GameRegister> GameRegister;
  std::optional<GameSingin> GameSignin;
  std::optional<GameTurntable> GameTurnTable;
  std::optional<::GameLuckySlot> GameLuckySlot;
  std::optional<::GameLuckyScratch> GameLuckyScratch;
  std::optional<::GameRedEnvelope> GameRedEnvelope;
  std::optional<GameRandomAward> gameRandomAward;
  std::optional<GameCustom> gameCustom;
  std::optional<GameRedBubble> gameBubble;
  std::optional<GameRedPass> gamePassEnvelope;
  // Unlike its neighbours this is a plain text: absence reads as an empty string, and an object or
  // list here fails the whole read.
  std::string GameOpenbox;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("GameRegister", self.GameRegister);
    v.Field("GameSignin", self.GameSignin);
    v.Field("GameTurnTable", self.GameTurnTable);
    v.Field("GameLuckySlot", self.GameLuckySlot);
    v.Field("GameLuckyScratch", self.GameLuckyScratch);
    v.Field("GameRedEnvelope", self.GameRedEnvelope);
    v.Field("gameRandomAward", self.gameRandomAward);
    v.Field("gameCustom", self.gameCustom);
    v.Field("gameBubble", self.gameBubble);
    v.Field("gamePassEnvelope", self.gamePassEnvelope);
    v.Field("GameOpenbox", self.GameOpenbox);
  }
};
