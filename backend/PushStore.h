#pragma once
// The push messages of the backend's database: what an operator sent (to a topic or to one user) and which
// user has been handed which message, so every device gets each message once. Shares the store's
// connection; not thread-safe, like the store.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendLog.h"
#include "backend/BackendStore.h"
#include "rewardsdk/wire/records/PushMessageData.h"

class PushStore {
 public:
  struct Target {
    std::string topic;  // either a topic
    std::string uid;    // or one user
  };

  PushStore(BackendStore& store, const BackendLog& log) : m_store(store), m_log(log) {}

  // Creates the tables when they are missing; false (after one log line) when the database refuses.
  bool EnsureSchema();
  // The new message's id; `message.from` is set from the target.
  std::optional<std::int64_t> Insert(const Target& target, const PushMessageData& message, std::int64_t nowMs);
  // Whether a user of that uid exists.
  bool KnowsUid(const std::string& uid);
  // The push token the user uploaded last, if any.
  std::optional<std::string> PushToken(std::int64_t userId);
  // The user's messages and those of `topics` sent at `sinceMs` or later and not handed to the user before,
  // oldest first, at most `limit`; they count as handed out once returned.
  std::optional<std::vector<PushMessageData>> TakeFor(std::int64_t userId, const std::string& uid,
                                                      const std::vector<std::string>& topics, std::int64_t sinceMs,
                                                      int limit);

 private:
  BackendStore& m_store;
  const BackendLog& m_log;
};
