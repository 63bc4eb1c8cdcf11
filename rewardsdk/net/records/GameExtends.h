/*
 * Collects the per-game records of one answer and names each of them for the wire format. Members
 * passes the fields in a fixed order to whatever visitor it is given. Self is a template
 * parameter, so the same list serves a const object being written and a mutable one being read.
 */
#pragma once
// Per-game data of a game answer; only the games the service reports are present.
#include <optional>
#include <string>

#include "rewardsdk/net/records/GameRegister.h"
#include "rewardsdk/net/records/GameSingin.h"
#include "rewardsdk/net/records/GameTurntable.h"
#include "rewardsdk/net/records/GameLuckySlot.h"
#include "rewardsdk/net/records/GameLuckyScratch.h"
#include "rewardsdk/net/records/GameRedEnvelope.h"
#include "rewardsdk/net/records/GameRandomAward.h"
#include "rewardsdk/net/records/GameCustom.h"
#include "rewardsdk/net/records/GameRedBubble.h"
#include "rewardsdk/net/records/GameRedPass.h"

struct GameExtends {
  // The leading :: is needed where a field has the same name as its type: inside the struct the
  // field's name hides the type.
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
  // Not optional, unlike the games above: an absent value and an empty one look the same here.
  std::string GameOpenbox;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    // The quoted names are the wire keys, and their capitals are mixed, as in GameOpenbox and
    // gameCustom. Renaming a field must leave its key unchanged.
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
