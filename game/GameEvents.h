#pragma once
// The two game-wide events: the coin total (not a difference) and the name of the skin now in use.
#include <functional>
#include <string>

#include "engine/core/Event.h"

class GameEvents {
 public:
  using CoinEarnedDelegate = std::function<void(int coinEarned)>;
  using SkinChangedDelegate = std::function<void(const std::string& skinName)>;

  static inline engine::Event<int> CoinValueChanged;
  static inline engine::Event<const std::string&> SkinChanged;

  static void SendCoinValueChangedEvent(int coin) { CoinValueChanged.Invoke(coin); }
  static void SendSkinChangedEvent(const std::string& skinName) { SkinChanged.Invoke(skinName); }
};
