#include "backend/PushStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace {

// One prepared statement with bound values: nothing of a message is ever spliced into the SQL text.
class Query {
 public:
  Query(sqlite3* db, const BackendLog& log, const std::string& sql) : m_db(db), m_log(log) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
      m_log.Error("push store: statement failed to prepare: {}", sqlite3_errmsg(db));
      m_stmt = nullptr;
    }
  }
  ~Query() { sqlite3_finalize(m_stmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int index, const std::string& text) {
    if (m_stmt) sqlite3_bind_text(m_stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Query& Bind(int index, std::int64_t value) {
    if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
    return *this;
  }
  bool Row() {
    if (!m_stmt) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
      m_log.Error("push store: step failed: {}", sqlite3_errmsg(m_db));
      m_failed = true;
    }
    return false;
  }
  bool Run() {
    while (Row()) {
    }
    return m_stmt && !m_failed;
  }
  bool ok() const { return m_stmt && !m_failed; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

 private:
  sqlite3* m_db;
  const BackendLog& m_log;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_failed = false;
};

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS push_messages(id INTEGER PRIMARY KEY AUTOINCREMENT, topic TEXT NOT NULL, uid TEXT NOT NULL,
  sender TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, data TEXT NOT NULL, link TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS push_messages_uid ON push_messages(uid, id);
CREATE INDEX IF NOT EXISTS push_messages_topic ON push_messages(topic, id);
CREATE TABLE IF NOT EXISTS push_handed(message_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(message_id, user_id));
)";

}  // namespace

bool PushStore::EnsureSchema() {
  char* error = nullptr;
  if (sqlite3_exec(m_store.m_db, kSchema, nullptr, nullptr, &error) == SQLITE_OK) return true;
  m_log.Error("push store: the tables cannot be made: {}", error ? error : "unknown error");
  sqlite3_free(error);
  return false;
}

std::optional<std::int64_t> PushStore::Insert(const Target& target, const PushMessageData& message, std::int64_t nowMs) {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (const PushDataPair& pair : message.data) data.push_back({pair.key, pair.value});
  Query insert(m_store.m_db, m_log,
               "INSERT INTO push_messages(topic, uid, sender, title, body, data, link, created_ms) "
               "VALUES(?,?,?,?,?,?,?,?)");
  insert.Bind(1, target.topic).Bind(2, target.uid).Bind(3, message.from).Bind(4, message.title).Bind(5, message.body);
  insert.Bind(6, data.dump()).Bind(7, message.link).Bind(8, nowMs);
  if (!insert.Run()) return std::nullopt;
  return sqlite3_last_insert_rowid(m_store.m_db);
}

bool PushStore::KnowsUid(const std::string& uid) {
  Query find(m_store.m_db, m_log, "SELECT 1 FROM users WHERE uid = ?");
  find.Bind(1, uid);
  return find.Row();
}

std::optional<std::string> PushStore::PushToken(std::int64_t userId) {
  Query find(m_store.m_db, m_log, "SELECT token FROM push_tokens WHERE user_id = ?");
  find.Bind(1, userId);
  if (!find.Row()) return std::nullopt;
  return find.Text(0);
}

std::optional<std::vector<PushMessageData>> PushStore::TakeFor(std::int64_t userId, const std::string& uid,
                                                               const std::vector<std::string>& topics,
                                                               std::int64_t sinceMs, int limit) {
  std::string sql =
      "SELECT id, sender, title, body, data, link FROM push_messages m WHERE created_ms >= ? AND (uid = ?";
  if (!topics.empty()) {
    sql += " OR topic IN (";
    for (std::size_t i = 0; i < topics.size(); ++i) sql += i == 0 ? "?" : ",?";
    sql += ")";
  }
  sql += ") AND NOT EXISTS (SELECT 1 FROM push_handed h WHERE h.message_id = m.id AND h.user_id = ?) ORDER BY id LIMIT ?";
  if (!m_store.Begin()) return std::nullopt;
  std::vector<PushMessageData> messages;
  std::vector<std::int64_t> ids;
  {
    Query take(m_store.m_db, m_log, sql);
    int index = 1;
    take.Bind(index++, sinceMs).Bind(index++, uid);
    for (const std::string& topic : topics) take.Bind(index++, topic);
    take.Bind(index++, userId).Bind(index++, static_cast<std::int64_t>(limit));
    while (take.Row()) {
      PushMessageData message;
      ids.push_back(take.Int(0));
      message.messageId = std::to_string(take.Int(0));
      message.from = take.Text(1);
      message.title = take.Text(2);
      message.body = take.Text(3);
      const auto data = nlohmann::ordered_json::parse(take.Text(4), nullptr, false);
      if (data.is_array())
        for (const auto& pair : data)
          if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            message.data.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
      message.link = take.Text(5);
      messages.push_back(std::move(message));
    }
    if (!take.ok()) {
      m_store.Rollback();
      return std::nullopt;
    }
  }
  for (std::int64_t id : ids) {
    Query handed(m_store.m_db, m_log, "INSERT OR IGNORE INTO push_handed(message_id, user_id) VALUES(?,?)");
    handed.Bind(1, id).Bind(2, userId);
    if (!handed.Run()) {
      m_store.Rollback();
      return std::nullopt;
    }
  }
  if (!m_store.Commit()) {
    m_store.Rollback();
    return std::nullopt;
  }
  return messages;
}
