#pragma once
// A connection to the backend's SQLite database: a file in WAL mode, so readers on their own connections go on
// while one writes, or a database in memory (one connection only: each in-memory connection is a database of
// its own). All the writing of a pool goes through one shared writing connection, taken in turn: SQLite has one
// writer at a time anyway, and one connection doing all the writing keeps its pages cached, where writers on
// connections of their own would each read again what the others changed (the store runs the transactions of
// requests waiting for it together: StoreSession::Transact). Prepared statements are kept per connection.
// Other processes on the same file wait in SQLite's busy handler.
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
  struct Handle;
  // The writing connection of one database, shared by the connections of its pool.
  struct Writer;

  // The writing connection; empty path: in memory. Nothing, after one log line, when the file cannot be
  // opened as a database.
  static std::shared_ptr<Writer> OpenWriter(const std::filesystem::path& file, const BackendLog& log);
  // A reading connection beside `writer` (for a database in memory, the writer's own).
  static std::unique_ptr<SqliteConnection> Open(const std::filesystem::path& file, std::shared_ptr<Writer> writer,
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
  bool Usable() override { return true; }

 private:
  SqliteConnection(std::shared_ptr<Writer> writer, std::unique_ptr<Handle> reader, BackendLog log);

  std::shared_ptr<Writer> m_writer;
  std::unique_ptr<Handle> m_reader;  // empty: the writer's handle reads too (a database in memory)
  BackendLog m_log;
  std::unique_lock<std::mutex> m_writing;  // the writer's turn, held from Begin to Commit or Rollback
};
