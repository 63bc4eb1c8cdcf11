/*
 * Keeps the coin total and two running counters, one for given and one for bought coins. Start
 * must run before coins are added or spent, because those work on the members it loads and then
 * overwrite the stored values. The getters and CanAfford read the store instead.
 */
#include "game/CoinManager.h"

#include "engine/prefs/PrefsBatch.h"
#include "game/DataManager.h"
#include "game/GameEvents.h"

void CoinManager::Start() {
  m_coin = DataManager::CoinAmount();
  m_giving_coin = DataManager::GivingCoin();
  m_buy_coin = DataManager::BuyCoin();
  GameEvents::SendCoinValueChangedEvent(m_coin);
}

int CoinManager::GetCoin() const { return DataManager::CoinAmount(); }
int CoinManager::GetGivingCoin() const { return DataManager::GivingCoin(); }
int CoinManager::GetBuyCoin() const { return DataManager::BuyCoin(); }
bool CoinManager::CanAfford(int cost) const { return DataManager::CoinAmount() >= cost; }

void CoinManager::AddCoin(int amount, bool isBuy, bool isNoticeChange) {
  engine::PrefsBatch batch;  // the total and its given or bought counter are stored together
  m_coin += amount;
  DataManager::SetCoinAmount(m_coin);
  if (isNoticeChange) GameEvents::SendCoinValueChangedEvent(m_coin);
  if (isBuy) {
    m_buy_coin += amount;
    DataManager::SetBuyCoin(m_buy_coin);
  } else {
    m_giving_coin += amount;
    DataManager::SetGivingCoin(m_giving_coin);
  }
}

// Lowers only the total; the given and bought counters keep growing. From 10 coins, a gift of 10
// and a cost of 5 leave a total of 15.
void CoinManager::SpendCoin(int cost) {
  m_coin -= cost;
  DataManager::SetCoinAmount(m_coin);
  GameEvents::SendCoinValueChangedEvent(m_coin);
}
