/*
 * Stores push messages as rows and hands each user those not yet handed to them. Insert writes a
 * message with its data pairs as JSON text, and TakeFor turns that text back into pairs. TakeFor
 * selects messages and records them in push_handed inside one transaction, so they are returned
 * only once that record is committed.
 */
#include "backend/PushStore.h"

#include <nlohmann/json.hpp>

std::optional<std::int64_t> PushStore::Insert(const Target& target, const PushMessageData& message, std::int64_t nowMs) {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  // Pairs become an array of two-element arrays, such as [["a","1"],["b","2"]], which keeps their
  // order and repeated keys.
  for (const PushDataPair& pair : message.data) data.push_back({pair.key, pair.value});
  const auto inserted = m_db.Run(
      "INSERT INTO push_messages(topic, uid, sender, title, body, data, link, created_ms) VALUES(?,?,?,?,?,?,?,?) "
      "RETURNING id",
      {target.topic, target.uid, message.from, message.title, message.body, data.dump(), message.link, nowMs});
  if (!inserted || inserted->empty()) return std::nullopt;
  return inserted->Int(0, 0);
}

std::optional<std::string> PushStore::PushToken(std::int64_t userId) {
  const auto found = m_db.Run("SELECT token FROM push_tokens WHERE user_id = ?", {userId});
  // A failed query and a user without a token give the same empty answer.
  if (!found || found->empty()) return std::nullopt;
  return found->Text(0, 0);
}

std::optional<std::vector<PushMessageData>> PushStore::TakeFor(std::int64_t userId, const std::string& uid,
                                                               const std::vector<std::string>& topics,
                                                               std::int64_t sinceMs, int limit) {
  // The placeholders and `values` must stay in step: with two topics the values are sinceMs, uid,
  // both topics, userId and limit, six for six question marks.
  std::string sql = "SELECT id, sender, title, body, data, link FROM push_messages m WHERE created_ms >= ? AND (uid = ?";
  std::vector<SqlValue> values{sinceMs, uid};
  if (!topics.empty()) {
    sql += " OR topic IN (";
    for (std::size_t i = 0; i < topics.size(); ++i) {
      sql += i == 0 ? "?" : ",?";
      values.emplace_back(topics[i]);
    }
    sql += ")";
  }
  sql += ") AND NOT EXISTS (SELECT 1 FROM push_handed h WHERE h.message_id = m.id AND h.user_id = ?) ORDER BY id LIMIT ?";
  values.emplace_back(userId);
  values.emplace_back(static_cast<std::int64_t>(limit));
  if (!m_db.Begin()) return std::nullopt;
  const auto rows = m_db.Run(sql, values);
  if (!rows) {
    m_db.Rollback();
    return std::nullopt;
  }
  std::vector<PushMessageData> messages;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    // Another instance handing the same message to the same user at once: only one of them claims it.
    const auto claimed = m_db.Run("INSERT INTO push_handed(message_id, user_id) VALUES(?,?) ON CONFLICT DO NOTHING",
                                  {rows->Int(r, 0), userId});
    // Rolling back also frees the messages claimed earlier in this loop, so a later ask can return
    // them.
    if (!claimed) {
      m_db.Rollback();
      return std::nullopt;
    }
    if (claimed->affected == 0) continue;
    PushMessageData message;
    message.messageId = rows->Text(r, 0);
    message.from = rows->Text(r, 1);
    message.title = rows->Text(r, 2);
    message.body = rows->Text(r, 3);
    // Exceptions are off: text that does not parse gives a discarded value, which is no array, and
    // the message goes out without data.
    const auto data = nlohmann::ordered_json::parse(rows->Text(r, 4), nullptr, false);
    if (data.is_array())
      for (const auto& pair : data)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
          message.data.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
    message.link = rows->Text(r, 5);
    messages.push_back(std::move(message));
  }
  if (!m_db.Commit()) return std::nullopt;
  return messages;
}
