/*
 * Maps the reward box's state onto integer preferences. Each getter reads the store and each
 * setter writes to it, with no copy held here, so callers see the last value set.
 */
#include "rewardsdk/ui/ZTArchiveManager.h"

#include "engine/prefs/Prefs.h"

namespace {

// A key never written reads as 0 and therefore false.
bool Flag(const char* key) { return engine::Prefs::GetInt(key, 0) == 1; }
void SetFlag(const char* key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

}  // namespace

bool ZTArchiveManager::WaitRed() { return Flag(ARCHIVE_RED_WAIT); }
void ZTArchiveManager::SetWaitRed(bool value) { SetFlag(ARCHIVE_RED_WAIT, value); }
bool ZTArchiveManager::HasWatchVideo() { return Flag(ARCHIVE_HAS_VIDEO); }
void ZTArchiveManager::SetHasWatchVideo(bool value) { SetFlag(ARCHIVE_HAS_VIDEO, value); }
bool ZTArchiveManager::HasReward() { return Flag(ARCHIVE_HAS_REWARD); }
void ZTArchiveManager::SetHasReward(bool value) { SetFlag(ARCHIVE_HAS_REWARD, value); }
// The default of -1 keeps "not decided yet" apart from a stored 0, which is a decision.
int ZTArchiveManager::IsReward() { return engine::Prefs::GetInt(ARCHIVE_IS_REWARD, -1); }
void ZTArchiveManager::SetIsReward(int value) { engine::Prefs::SetInt(ARCHIVE_IS_REWARD, value); }
