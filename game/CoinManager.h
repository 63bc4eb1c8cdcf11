#pragma once
// The coin wallet: pays and spends coins on working copies written through to the store at once.
#include "game/MonoSingleton.h"

class CoinManager : public MonoSingleton<CoinManager> {
 public:
  void Start() override;

  int GetCoin() const;
  int GetGivingCoin() const;
  int GetBuyCoin() const;
  bool CanAfford(int cost) const;
  void AddCoin(int amount, bool isBuy) { AddCoin(amount, isBuy, true); }
  void AddCoin(int amount, bool isBuy, bool isNoticeChange);
  // Takes the cost as given; callers ask CanAfford first.
  void SpendCoin(int cost);

 private:
  int m_coin = 0;
  int m_giving_coin = 0;
  int m_buy_coin = 0;
};
