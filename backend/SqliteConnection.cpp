#include "backend/SqliteConnection.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <thread>

// One open database handle with its prepared statements.
struct SqliteConnection::Handle {
  Handle(sqlite3* database, BackendLog log) : db(database), m_log(std::move(log)) {}
  ~Handle() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  static std::unique_ptr<Handle> Open(const std::filesystem::path& file, const BackendLog& log) {
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    auto handle = std::make_unique<Handle>(db, log);
    if (rc != SQLITE_OK) {
      log.Error("database {} cannot be opened: {}", name, sqlite3_errmsg(db));
      return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // WAL lets readers go on beside the writer; NORMAL survives a crash of the program, not of the machine.
    // No memory mapping of the file: a reader drops its mapping at the first read after any commit and maps
    // the whole file again, and every unmapping stops all the program's cores to flush their address caches.
    if (!file.empty() && !(handle->Script("PRAGMA journal_mode=WAL") && handle->Script("PRAGMA synchronous=NORMAL")))
      return nullptr;
    return handle;
  }

  sqlite3_stmt* Prepared(const std::string& sql) {
    if (const auto it = statements.find(sql); it != statements.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      m_log.Error("database statement failed to prepare: {}", sqlite3_errmsg(db));
      return nullptr;
    }
    statements.emplace(sql, statement);
    return statement;
  }

  std::optional<SqlResult> Run(sqlite3_stmt* statement, const std::vector<SqlValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* number = std::get_if<std::int64_t>(&values[i])) sqlite3_bind_int64(statement, index, *number);
      else if (const auto* text = std::get_if<std::string>(&values[i]))
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
      else sqlite3_bind_null(statement, index);
    }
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
    result.affected = sqlite3_changes(db);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) m_log.Error("database step failed: {}", sqlite3_errmsg(db));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!ok) return std::nullopt;
    return result;
  }

  bool Script(const std::string& sql) {
    // A statement alone (BEGIN, SAVEPOINT, COMMIT: several in every transaction) is prepared once and kept.
    if (sql.find(';') == std::string::npos) {
      sqlite3_stmt* statement = Prepared(sql);
      return statement && Run(statement, {}).has_value();
    }
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    m_log.Error("database command failed: {}", message ? message : "unknown error");
    sqlite3_free(message);
    return false;
  }

  sqlite3* db;
  std::unordered_map<std::string, sqlite3_stmt*> statements;

 private:
  BackendLog m_log;
};

namespace {

// Copies the log's pages into the database file, with the syncs that takes, on a connection and thread of its
// own: run by the writer, as SQLite does by default, every commit would wait while one of them runs. A passive
// checkpoint takes no lock writers or readers wait for.
class Checkpointer {
 public:
  // Pages in the log after which a checkpoint is due, as SQLite's own default.
  static constexpr int kFrames = 1000;

  explicit Checkpointer(sqlite3* db) : m_db(db), m_thread([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // After each commit, from the writer's turn: the pages the log now holds.
  void Committed(int frames) {
    if (frames < kFrames || m_due) return;
    {
      std::lock_guard lock(m_mutex);
      m_due = true;
    }
    m_wake.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stopping || m_due.load(); });
      if (m_stopping) return;
      m_due = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  sqlite3* m_db;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::atomic<bool> m_due{false};
  bool m_stopping = false;
  std::thread m_thread;
};

int CommitHook(void* checkpointer, sqlite3*, const char*, int frames) {
  static_cast<Checkpointer*>(checkpointer)->Committed(frames);
  return SQLITE_OK;
}

}  // namespace

struct SqliteConnection::Writer {
  Writer() = default;
  ~Writer() {
    if (handle) sqlite3_wal_hook(handle->db, nullptr, nullptr);
    checkpointer.reset();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::mutex turn;
  std::unique_ptr<Handle> handle;
  // A file's; a database in memory has no log.
  std::unique_ptr<Handle> checkpointHandle;
  std::unique_ptr<Checkpointer> checkpointer;
};

std::shared_ptr<SqliteConnection::Writer> SqliteConnection::OpenWriter(const std::filesystem::path& file,
                                                                       const BackendLog& log) {
  auto writer = std::make_shared<Writer>();
  writer->handle = Handle::Open(file, log);
  if (!writer->handle) return nullptr;
  if (file.empty()) return writer;
  // The log is cut back to 64 MiB once a checkpoint has copied all of it.
  writer->checkpointHandle = Handle::Open(file, log);
  if (!writer->checkpointHandle || !writer->handle->Script("PRAGMA wal_autocheckpoint=0") ||
      !writer->handle->Script("PRAGMA journal_size_limit=67108864"))
    return nullptr;
  writer->checkpointer = std::make_unique<Checkpointer>(writer->checkpointHandle->db);
  sqlite3_wal_hook(writer->handle->db, CommitHook, writer->checkpointer.get());
  return writer;
}

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::filesystem::path& file,
                                                         std::shared_ptr<Writer> writer, const BackendLog& log) {
  std::unique_ptr<Handle> reader;
  if (!file.empty()) {
    reader = Handle::Open(file, log);
    if (!reader) return nullptr;
  }
  return std::unique_ptr<SqliteConnection>(new SqliteConnection(std::move(writer), std::move(reader), log));
}

SqliteConnection::SqliteConnection(std::shared_ptr<Writer> writer, std::unique_ptr<Handle> reader, BackendLog log)
    : m_writer(std::move(writer)), m_reader(std::move(reader)), m_log(std::move(log)), m_writing(m_writer->turn, std::defer_lock) {}

SqliteConnection::~SqliteConnection() { Rollback(); }

std::optional<SqlResult> SqliteConnection::Run(const std::string& sql, const std::vector<SqlValue>& values) {
  Handle& writer = *m_writer->handle;
  if (m_writing.owns_lock() || !m_reader) {
    sqlite3_stmt* statement = writer.Prepared(sql);
    if (!statement) return std::nullopt;
    // Outside a transaction a write of a database in memory still takes its turn.
    std::unique_lock<std::mutex> turn(m_writer->turn, std::defer_lock);
    if (!m_writing.owns_lock() && !sqlite3_stmt_readonly(statement)) turn.lock();
    return writer.Run(statement, values);
  }
  sqlite3_stmt* statement = m_reader->Prepared(sql);
  if (!statement) return std::nullopt;
  if (sqlite3_stmt_readonly(statement)) return m_reader->Run(statement, values);
  // A write outside a transaction goes to the writer, in its turn.
  std::lock_guard turn(m_writer->turn);
  sqlite3_stmt* write = writer.Prepared(sql);
  if (!write) return std::nullopt;
  return writer.Run(write, values);
}

bool SqliteConnection::Script(const std::string& sql) {
  if (m_writing.owns_lock() || !m_reader) return m_writer->handle->Script(sql);
  return m_reader->Script(sql);
}

bool SqliteConnection::Begin() {
  m_writing.lock();
  if (m_writer->handle->Script("BEGIN IMMEDIATE")) return true;
  m_writing.unlock();
  return false;
}

bool SqliteConnection::Commit() {
  if (!m_writing.owns_lock()) return false;
  const bool ok = m_writer->handle->Script("COMMIT");
  if (!ok) m_writer->handle->Script("ROLLBACK");
  m_writing.unlock();
  return ok;
}

void SqliteConnection::Rollback() {
  if (!m_writing.owns_lock()) return;
  m_writer->handle->Script("ROLLBACK");
  m_writing.unlock();
}
