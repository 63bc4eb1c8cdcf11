#pragma once
// The push messages of the backend's database: what an operator sent (to a topic or to one user) and which
// user has been handed which message, so every device gets each message once. Its queries run on a session
// of the store, in the SQL both of the store's databases speak.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/StoreSession.h"
#include "rewardsdk/wire/records/PushMessageData.h"

class PushStore {
 public:
  struct Target {
    std::string topic;  // either a topic
    std::string uid;    // or one user
  };

  explicit PushStore(StoreSession& db) : m_db(db) {}

  // The new message's id.
  std::optional<std::int64_t> Insert(const Target& target, const PushMessageData& message, std::int64_t nowMs);
  // The push token the user uploaded last, if any.
  std::optional<std::string> PushToken(std::int64_t userId);
  // The user's messages and those of `topics` sent at `sinceMs` or later and not handed to the user before,
  // oldest first, at most `limit`; they count as handed out once returned.
  std::optional<std::vector<PushMessageData>> TakeFor(std::int64_t userId, const std::string& uid,
                                                      const std::vector<std::string>& topics, std::int64_t sinceMs,
                                                      int limit);

 private:
  StoreSession& m_db;
};
