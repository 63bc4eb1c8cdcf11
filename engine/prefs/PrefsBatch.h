#pragma once
// A batch on the store the game uses, for the guard's lifetime: the writes made meanwhile reach the file
// together when it goes, or (after a crash) not at all.
//   { PrefsBatch batch; DataManager::SetLevel(2); CoinManager::Instance()->AddCoin(10, false, false); }
#include "engine/prefs/Prefs.h"

namespace engine {

class PrefsBatch {
 public:
  PrefsBatch() : m_store(Prefs::Store()) { m_store.BeginBatch(); }
  ~PrefsBatch() { m_store.CommitBatch(); }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  PrefsStore& m_store;
};

}  // namespace engine
