/*
 * Reads and writes the count straight through engine::Prefs under one key, keeping no copy of its
 * own.
 */
#include "monetisation/ZentilDataManager.h"

#include "engine/prefs/Prefs.h"
#include "monetisation/ZentilConstants.h"

namespace ZentilInternal {

int ZentilDataManager::GameCounut() { return engine::Prefs::GetInt(ZentilConstants::PALY_GAME_COUNT, 0); }
void ZentilDataManager::SetGameCounut(int value) { engine::Prefs::SetInt(ZentilConstants::PALY_GAME_COUNT, value); }

}  // namespace ZentilInternal
