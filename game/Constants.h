#pragma once
// Keys of the locally stored progress and the coin amounts of the game.

class Constants {
 public:
  static constexpr const char* PrefsLevel = "Level";
  static constexpr const char* COIN_AMOUNT = "Coin_Amount";
  static constexpr const char* GIVING_COIN_AMOUNT = "Giving_Coin_Amount";
  static constexpr const char* BUY_COIN_AMOUNT = "Buy_Coin_Amount";
  static constexpr int INIT_COIN = 10;
  static constexpr int LEVEL_PASSED_COIN = 10;
};
