#pragma once
// The stored progress. No state of its own: every read and write goes to the key-value store.

class DataManager {
 public:
  static int Level();
  static void SetLevel(int value);
  static int CoinAmount();
  static void SetCoinAmount(int value);
  static int GivingCoin();
  static void SetGivingCoin(int value);
  static int BuyCoin();
  static void SetBuyCoin(int value);
};
