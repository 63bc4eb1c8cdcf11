/*
 * Passes the availability question straight to the mediation and keeps no state.
 */
#include "rewardsdk/services/AdsManager.h"

#include "engine/platform/AdMediation.h"

bool AdsManager::IsRewardedVideoAvailable() { return engine::AdMediation::IsRewardedVideoAvailable(); }
