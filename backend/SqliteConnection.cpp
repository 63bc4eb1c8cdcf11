#include "backend/SqliteConnection.h"

#include <sqlite3.h>

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::filesystem::path& file,
                                                         std::shared_ptr<std::mutex> writers, const BackendLog& log) {
  std::unique_ptr<SqliteConnection> connection(new SqliteConnection(std::move(writers), log));
  const std::string name = file.empty() ? std::string(":memory:") : file.string();
  if (sqlite3_open_v2(name.c_str(), &connection->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    log.Error("database {} cannot be opened: {}", name, sqlite3_errmsg(connection->m_db));
    return nullptr;
  }
  sqlite3_busy_timeout(connection->m_db, 5000);
  // WAL lets readers go on beside the writer; NORMAL survives a crash of the program, not of the machine.
  if (!file.empty() && !(connection->Script("PRAGMA journal_mode=WAL") && connection->Script("PRAGMA synchronous=NORMAL")))
    return nullptr;
  return connection;
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  if (m_writing.owns_lock()) Rollback();
  sqlite3_close(m_db);
}

sqlite3_stmt* SqliteConnection::Prepared(const std::string& sql) {
  if (const auto it = m_statements.find(sql); it != m_statements.end()) return it->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    m_log.Error("database statement failed to prepare: {}", sqlite3_errmsg(m_db));
    return nullptr;
  }
  m_statements.emplace(sql, statement);
  return statement;
}

std::optional<SqlResult> SqliteConnection::Run(const std::string& sql, const std::vector<SqlValue>& values) {
  sqlite3_stmt* statement = Prepared(sql);
  if (!statement) return std::nullopt;
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (const auto* number = std::get_if<std::int64_t>(&values[i])) sqlite3_bind_int64(statement, index, *number);
    else if (const auto* text = std::get_if<std::string>(&values[i]))
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else sqlite3_bind_null(statement, index);
  }
  // A write outside a transaction still takes its turn among the writers.
  std::unique_lock<std::mutex> turn(*m_writers, std::defer_lock);
  if (!m_writing.owns_lock() && !sqlite3_stmt_readonly(statement)) turn.lock();

  SqlResult result;
  const int columns = sqlite3_column_count(statement);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto& row = result.rows.emplace_back(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(statement, c) == SQLITE_NULL) continue;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
      row[static_cast<size_t>(c)].emplace(text, static_cast<size_t>(sqlite3_column_bytes(statement, c)));
    }
  }
  result.affected = sqlite3_changes(m_db);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) m_log.Error("database step failed: {}", sqlite3_errmsg(m_db));
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (!ok) return std::nullopt;
  return result;
}

bool SqliteConnection::Script(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  m_log.Error("database command failed: {}", message ? message : "unknown error");
  sqlite3_free(message);
  return false;
}

bool SqliteConnection::Begin() {
  m_writing.lock();
  if (Script("BEGIN IMMEDIATE")) return true;
  m_writing.unlock();
  return false;
}

bool SqliteConnection::Commit() {
  if (!m_writing.owns_lock()) return false;
  const bool ok = Script("COMMIT");
  if (!ok) Script("ROLLBACK");
  m_writing.unlock();
  return ok;
}

void SqliteConnection::Rollback() {
  if (!m_writing.owns_lock()) return;
  Script("ROLLBACK");
  m_writing.unlock();
}
