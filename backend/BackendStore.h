#pragma once
// The backend's database: SQLite (a file in WAL mode, or in memory) or PostgreSQL (a "postgresql://" URI), as a
// pool of connections handed out as sessions. Opening it creates or migrates the schema (a version table; safe
// to run again, and safe when several instances start at once). Every instance over one PostgreSQL database
// sees the same state: the rules about money hold in the database's statements, not in any one process.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/BackendLog.h"
#include "backend/SqlConnection.h"
#include "backend/StoreSession.h"

class BackendStore {
 public:
  // The schema version this build writes.
  static constexpr int kSchemaVersion = 4;

  // `where`: a file path, or ":memory:" or empty for a database in memory (SQLite), or a "postgresql://" URI.
  // `poolSize` connections (0: 8; a database in memory has one). Nothing, after one log line, when the database
  // cannot be opened or migrated.
  static std::unique_ptr<BackendStore> Open(const std::string& where, int poolSize, const BackendLog& log);
  static bool IsPostgres(const std::string& where);
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  // A connection of the pool for one request; waits while all are in use.
  StoreSession Session();

  SqlDialect dialect() const { return m_dialect; }
  // Where the data lives, without any password.
  const std::string& description() const { return m_description; }
  int poolSize() const { return m_poolSize; }
  int inUse() const;

 private:
  friend class StoreSession;
  BackendStore(SqlDialect dialect, std::string description, const BackendLog& log)
      : m_dialect(dialect), m_description(std::move(description)), m_log(log) {}
  bool Migrate(SqlConnection& connection);
  void GiveBack(std::unique_ptr<SqlConnection> connection);
  // SQLite's transactions, combined: see StoreSession::Transact.
  bool Combine(StoreSession& session, const std::function<bool(StoreSession&)>& body);
  // A body waiting for a transaction. `state` is 0 while it waits, 1 once its transaction ended, 2 when its
  // request is to run the next transaction; each waiter sleeps on its own state.
  struct Waiting {
    const std::function<bool(StoreSession&)>* body;
    bool committed = false;
    std::atomic<int> state{0};
  };

  SqlDialect m_dialect;
  std::string m_description;
  BackendLog m_log;
  int m_poolSize = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_returned;
  std::vector<std::unique_ptr<SqlConnection>> m_idle;
  std::mutex m_combineMutex;
  std::deque<Waiting*> m_waiting;
  bool m_combining = false;
};
