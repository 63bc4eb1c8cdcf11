#pragma once
// A connection to the backend's SQLite database: a file in WAL mode, so readers on other connections go on
// while one writes, or a database in memory (one connection only: each in-memory connection is a database of
// its own). Prepared statements are kept per connection. Writers of one process take turns on a shared lock;
// other processes on the same file wait in SQLite's busy handler.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "backend/BackendLog.h"
#include "backend/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection final : public SqlConnection {
 public:
  // Empty path: in memory. Nothing, after one log line, when the file cannot be opened as a database.
  static std::unique_ptr<SqliteConnection> Open(const std::filesystem::path& file, std::shared_ptr<std::mutex> writers,
                                                const BackendLog& log);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::optional<SqlResult> Run(const std::string& sql, const std::vector<SqlValue>& values) override;
  bool Script(const std::string& sql) override;
  bool Begin() override;
  bool Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return m_writing.owns_lock(); }
  bool Usable() override { return m_db != nullptr; }

 private:
  SqliteConnection(std::shared_ptr<std::mutex> writers, BackendLog log)
      : m_writers(std::move(writers)), m_log(log), m_writing(*m_writers, std::defer_lock) {}
  sqlite3_stmt* Prepared(const std::string& sql);

  std::shared_ptr<std::mutex> m_writers;
  BackendLog m_log;
  std::unique_lock<std::mutex> m_writing;
  sqlite3* m_db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};
