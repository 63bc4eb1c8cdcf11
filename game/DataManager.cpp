/*
 * Maps each progress value to one key of the preferences store, with the default a new player
 * sees. Nothing is cached, so a read after a write goes back to the store.
 */
#include "game/DataManager.h"

#include "engine/prefs/Prefs.h"
#include "game/Constants.h"

using engine::Prefs;

// Levels count from 1, which GameManager relies on when it picks a plane material.
int DataManager::Level() { return Prefs::GetInt(Constants::PrefsLevel, 1); }
void DataManager::SetLevel(int value) { Prefs::SetInt(Constants::PrefsLevel, value); }
int DataManager::CoinAmount() { return Prefs::GetInt(Constants::COIN_AMOUNT, Constants::INIT_COIN); }
void DataManager::SetCoinAmount(int value) { Prefs::SetInt(Constants::COIN_AMOUNT, value); }
// A new player's given total starts equal to the coins they own.
int DataManager::GivingCoin() { return Prefs::GetInt(Constants::GIVING_COIN_AMOUNT, 10); }
void DataManager::SetGivingCoin(int value) { Prefs::SetInt(Constants::GIVING_COIN_AMOUNT, value); }
int DataManager::BuyCoin() { return Prefs::GetInt(Constants::BUY_COIN_AMOUNT, 0); }
void DataManager::SetBuyCoin(int value) { Prefs::SetInt(Constants::BUY_COIN_AMOUNT, value); }
