/*
 * Keeps preferences in a map that answers every read, and mirrors each change into an SQLite
 * table. Open fills the map from the file once; a file that fails to open or load is set aside and
 * a fresh one is tried, and after a second failure the store runs on the map alone. A setter goes
 * through Write, which updates the map and then runs one prepared upsert. A null m_db marks a
 * store without a file, and the writing methods check it before touching SQLite. Prefs hands out
 * the store chosen by Use, or a memory store of its own.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/files/PrivateFiles.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Stored in the kind column, and equal to the index of the type in PrefsStore::Value, which Write
// stores directly. Reordering either one would make existing files load with the wrong types.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// Runs SQL that returns no rows of interest and logs a failure itself. The message is allocated by
// SQLite, so it goes back through sqlite3_free.
bool Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    log::Error("prefs: {} failed: {}", sql, err ? err : "?");
    sqlite3_free(err);
    return false;
  }
  return true;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  return std::filesystem::path(file.string() + ".corrupt-" + std::to_string(stamp));
}

// The -wal and -shm files belong to the database being set aside. Left behind, they would lie next
// to the fresh file under the names SQLite looks for. They may not exist, so errors from removing
// them are ignored.
void MoveAside(const std::filesystem::path& file) {
  std::error_code ec;
  auto aside = AsideName(file);
  std::filesystem::rename(file, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::remove(file.string() + suffix, ignored);
  }
  if (ec) log::Error("prefs: corrupt store {} could not be moved aside: {}", file.string(), ec.message());
  else log::Error("prefs: corrupt store {} moved aside to {}; starting fresh", file.string(), aside.string());
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

// Tries the file as it is, then once more after moving it aside. It returns a store in every case;
// IsPersistent tells whether a file is behind it.
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  if (store->OpenDatabase(file) && store->LoadAll()) return store;
  // The connection must be closed before its file is renamed. The map is cleared because LoadAll
  // can fail midway, with some rows already taken in.
  store->CloseDatabase();
  store->m_values.clear();
  if (std::filesystem::exists(file)) {
    MoveAside(file);
    if (store->OpenDatabase(file) && store->LoadAll()) return store;
    store->CloseDatabase();
  }
  log::Error("prefs: store {} cannot be written; progress of this run is kept in memory only", file.string());
  return store;
}

// On failure it returns with m_db possibly set and leaves the cleanup to CloseDatabase, which Open
// calls.
bool PrefsStore::OpenDatabase(const std::filesystem::path& file) {
  m_file = file;
  if (file.has_parent_path() && !PrivateFiles::CreateFolder(file.parent_path())) return false;
  // Created private before SQLite opens it; its -wal and -shm files then take the same mode.
  if (!PrivateFiles::Prepare(file)) return false;
  // SQLite usually hands back a handle even when opening fails. The error text is read from it,
  // and it still has to be closed.
  if (sqlite3_open_v2(file.string().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    log::Error("prefs: cannot open {}: {}", file.string(), m_db ? sqlite3_errmsg(m_db) : "out of memory");
    return false;
  }
  // A lock held by another connection is waited for up to 2 seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(m_db, 2000);
  // The table must exist before the upsert below can be prepared. Its value column has no declared
  // type, so SQLite keeps integers, floats and text as they were bound.
  if (!Exec(m_db, "PRAGMA journal_mode=WAL") || !Exec(m_db, "PRAGMA synchronous=FULL") ||
      !Exec(m_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) {
    return false;
  }
  if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &m_upsert,
                         nullptr) != SQLITE_OK) {
    log::Error("prefs: cannot prepare write in {}: {}", file.string(), sqlite3_errmsg(m_db));
    return false;
  }
  return true;
}

// Checks the file first, then copies every row of a known kind into m_values. The reads that
// follow never go back to the file.
bool PrefsStore::LoadAll() {
  sqlite3_stmt* check = nullptr;
  // A sound database answers quick_check with the single row "ok"; a damaged one answers with
  // descriptions of the damage.
  bool sound = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
               sqlite3_step(check) == SQLITE_ROW &&
               std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!sound) {
    log::Error("prefs: {} failed its integrity check", m_file.string());
    return false;
  }
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &read, nullptr) != SQLITE_OK) {
    log::Error("prefs: cannot read {}: {}", m_file.string(), sqlite3_errmsg(m_db));
    return false;
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
    switch (sqlite3_column_int(read, 1)) {
      case kInt: m_values[key] = sqlite3_column_int(read, 2); break;
      // SQLite stores floating point as double. A finite float widened to double and narrowed
      // again comes back as the same value.
      case kFloat: m_values[key] = static_cast<float>(sqlite3_column_double(read, 2)); break;
      case kString: {
        const unsigned char* text = sqlite3_column_text(read, 2);
        m_values[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
        break;
      }
      // The row stays in the file but is not in the map, so HasKey says false for it.
      default: log::Error("prefs: key \"{}\" in {} has an unknown kind; ignored", key, m_file.string());
    }
  }
  sqlite3_finalize(read);
  // The loop ends on any result but a row. Only SQLITE_DONE means that the whole table was read.
  if (rc != SQLITE_DONE) {
    log::Error("prefs: reading {} failed: {}", m_file.string(), sqlite3_errmsg(m_db));
    return false;
  }
  return true;
}

// Only the outermost call starts a transaction. IMMEDIATE takes the write lock here, so any wait
// for another writer happens now and not at the first write.
void PrefsStore::BeginBatch() {
  if (m_batchDepth++ > 0 || !m_db) return;
  m_batchOpen = Exec(m_db, "BEGIN IMMEDIATE");
}

// For Begin, Begin, Commit, Commit the depth goes 1, 2, 1, 0, and COMMIT runs at the last step. A
// call without a matching BeginBatch does nothing.
void PrefsStore::CommitBatch() {
  if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchOpen) return;
  m_batchOpen = false;
  if (!Exec(m_db, "COMMIT")) {
    log::Error("prefs: a batch of writes to {} was not stored", m_file.string());
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused.
    Exec(m_db, "ROLLBACK");
  }
}

// May run more than once, as it does when Open falls back to memory and the destructor follows:
// the pointers are null by then.
void PrefsStore::CloseDatabase() {
  // A batch never committed is not half stored either.
  if (m_batchOpen) {
    log::Error("prefs: {} closed inside a batch; the batch's writes are dropped", m_file.string());
    Exec(m_db, "ROLLBACK");
  }
  m_batchOpen = false;
  m_batchDepth = 0;
  // The statement goes before its connection; sqlite3_close_v2 would otherwise keep the connection
  // alive until the statement is finalised.
  sqlite3_finalize(m_upsert);
  m_upsert = nullptr;
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

PrefsStore::~PrefsStore() { CloseDatabase(); }

void PrefsStore::Write(std::string_view key, const Value& value) {
  m_values.insert_or_assign(std::string(key), value);
  if (!m_db) return;
  // A statement that has been stepped refuses new bindings until it is reset.
  sqlite3_reset(m_upsert);
  // A string_view need not end in a zero byte, so the length is passed. SQLITE_TRANSIENT makes
  // SQLite copy the bytes, because the statement keeps its bindings after this call returns.
  sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // For example, SetFloat("volume", 0.5f) stores kind 1 and value 0.5.
  sqlite3_bind_int(m_upsert, 2, static_cast<int>(value.index()));
  if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int(m_upsert, 3, *i);
  else if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(m_upsert, 3, *f);
  else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(m_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(m_upsert) != SQLITE_DONE)
    log::Error("prefs: writing \"{}\" to {} failed: {}", key, m_file.string(), sqlite3_errmsg(m_db));
}

// Types are not converted: after SetFloat("x", 3.0f), GetInt("x", 7) returns 7 although
// HasKey("x") is true. The other getters work the same way.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(defaultValue);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { Write(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Write(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }
bool PrefsStore::HasKey(std::string_view key) const { return m_values.contains(key); }

// The DELETE runs even when the map lacks the key, so it also removes a row that LoadAll skipped
// for its unknown kind.
void PrefsStore::DeleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
  if (!m_db) return;
  sqlite3_stmt* del = nullptr;
  sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr);
  sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(del) != SQLITE_DONE)
    log::Error("prefs: deleting \"{}\" from {} failed: {}", key, m_file.string(), sqlite3_errmsg(m_db));
  sqlite3_finalize(del);
}

void PrefsStore::DeleteAll() {
  m_values.clear();
  if (m_db) Exec(m_db, "DELETE FROM prefs");
}

namespace {
PrefsStore*& CurrentStore() {
  static PrefsStore* store = nullptr;
  return store;
}
}  // namespace

// Keeps only the pointer. The store must outlive its use here, or be replaced first; null brings
// back the fallback.
void Prefs::Use(PrefsStore* store) { CurrentStore() = store; }

// The fallback lives until the program ends. Values written to it are not carried over to a store
// set later.
PrefsStore& Prefs::Store() {
  // Code run before the app opened its store (a unit test of one class, say) gets a memory store.
  static std::unique_ptr<PrefsStore> fallback = PrefsStore::InMemory();
  PrefsStore* store = CurrentStore();
  return store ? *store : *fallback;
}

}  // namespace engine
