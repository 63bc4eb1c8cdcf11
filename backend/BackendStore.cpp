#include "backend/BackendStore.h"

#include <linux/futex.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "backend/PostgresConnection.h"
#include "backend/SqliteConnection.h"

namespace {

// The tables as the first versions of the backend made them; every statement may run again on a database
// that has them. "{id}" is the dialect's self-numbering key.
constexpr const char* kVersion1 = R"(
CREATE TABLE IF NOT EXISTS users(id {id}, visitor TEXT UNIQUE NOT NULL, uid TEXT UNIQUE NOT NULL,
  uk TEXT NOT NULL, invitation TEXT NOT NULL, country TEXT NOT NULL, timezone TEXT NOT NULL, created_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(token_hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL, created_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id);
CREATE TABLE IF NOT EXISTS balances(user_id BIGINT NOT NULL, asset_type BIGINT NOT NULL, hundredths BIGINT NOT NULL,
  PRIMARY KEY(user_id, asset_type));
CREATE TABLE IF NOT EXISTS envelopes(id TEXT PRIMARY KEY, user_id BIGINT NOT NULL, game_code TEXT NOT NULL,
  hundredths BIGINT NOT NULL, offered_ms BIGINT NOT NULL, paid_ms BIGINT, doubled BIGINT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS envelopes_user ON envelopes(user_id, game_code);
CREATE TABLE IF NOT EXISTS withdrawals(id TEXT PRIMARY KEY, user_id BIGINT NOT NULL, option_id TEXT NOT NULL,
  asset_type BIGINT NOT NULL, payment_type TEXT NOT NULL, account TEXT NOT NULL, amount_hundredths BIGINT NOT NULL,
  cost_hundredths BIGINT NOT NULL, created_ms BIGINT NOT NULL, settle_ms BIGINT NOT NULL, status BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS withdrawals_user ON withdrawals(user_id, asset_type);
CREATE INDEX IF NOT EXISTS withdrawals_due ON withdrawals(status, settle_ms);
CREATE TABLE IF NOT EXISTS envelope_limits(user_id BIGINT PRIMARY KEY, last_paid_ms BIGINT NOT NULL,
  day BIGINT NOT NULL, day_hundredths BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS seen_requests(user_id BIGINT NOT NULL, path TEXT NOT NULL, sign TEXT NOT NULL,
  random TEXT NOT NULL, at_ms BIGINT NOT NULL, status BIGINT NOT NULL, answer TEXT NOT NULL,
  PRIMARY KEY(user_id, path, sign));
CREATE INDEX IF NOT EXISTS seen_requests_age ON seen_requests(user_id, at_ms);
CREATE TABLE IF NOT EXISTS push_tokens(user_id BIGINT PRIMARY KEY, token TEXT NOT NULL, updated_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS odids(device TEXT PRIMARY KEY, odid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ad_stats(user_id BIGINT NOT NULL, game_code TEXT NOT NULL, video BIGINT NOT NULL,
  interstitial BIGINT NOT NULL, stat_type BIGINT NOT NULL, at_ms BIGINT NOT NULL);
)";

// Several instances over one database: one token per user and one open envelope per user and game, kept by
// the database itself; once-only withdrawal options claimed by a key; when a withdrawal was settled; and the
// operators' audit trail.
constexpr const char* kVersion2 = R"(
DELETE FROM tokens WHERE created_ms < (SELECT MAX(t.created_ms) FROM tokens t WHERE t.user_id = tokens.user_id);
DROP INDEX IF EXISTS tokens_user;
CREATE UNIQUE INDEX tokens_user ON tokens(user_id);
DELETE FROM envelopes WHERE paid_ms IS NULL AND EXISTS (SELECT 1 FROM envelopes o WHERE o.user_id = envelopes.user_id
  AND o.game_code = envelopes.game_code AND o.paid_ms IS NULL
  AND (o.offered_ms < envelopes.offered_ms OR (o.offered_ms = envelopes.offered_ms AND o.id < envelopes.id)));
CREATE UNIQUE INDEX envelopes_open ON envelopes(user_id, game_code) WHERE paid_ms IS NULL;
CREATE TABLE option_claims(user_id BIGINT NOT NULL, option_id TEXT NOT NULL, withdrawal_id TEXT NOT NULL,
  PRIMARY KEY(user_id, option_id));
ALTER TABLE withdrawals ADD COLUMN settled_ms BIGINT;
CREATE TABLE audit(id {id}, at_ms BIGINT NOT NULL, operator TEXT NOT NULL, host TEXT NOT NULL, action TEXT NOT NULL,
  details TEXT NOT NULL);
)";

// Push messages an operator sent, to a topic or to one user, and which user was handed which (PushStore).
constexpr const char* kVersion3 = R"(
CREATE TABLE push_messages(id {id}, topic TEXT NOT NULL, uid TEXT NOT NULL, sender TEXT NOT NULL, title TEXT NOT NULL,
  body TEXT NOT NULL, data TEXT NOT NULL, link TEXT NOT NULL, created_ms BIGINT NOT NULL);
CREATE INDEX push_messages_uid ON push_messages(uid, id);
CREATE INDEX push_messages_topic ON push_messages(topic, id);
CREATE TABLE push_handed(message_id BIGINT NOT NULL, user_id BIGINT NOT NULL, PRIMARY KEY(message_id, user_id));
)";

// Whether a user has a withdrawal due, asked by every account request: found in the index, not by walking all
// of the user's withdrawals.
constexpr const char* kVersion4 = R"(
CREATE INDEX withdrawals_user_due ON withdrawals(user_id, status, settle_ms);
)";

// A waiter sleeps in the kernel at once: the standard library's atomic wait first spins and yields its core
// over and over, which on a busy machine takes the time the request running the transaction needs.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

void SleepWhile(std::atomic<int>& state, int value) {
  // A short transaction often ends within a few microseconds: that long the waiter keeps its core.
  for (int spin = 0; spin < 128 && state.load(std::memory_order_acquire) == value; ++spin) __builtin_ia32_pause();
  while (state.load(std::memory_order_acquire) == value)
    ::syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void Wake(std::atomic<int>& state) {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

std::string ForDialect(std::string sql, SqlDialect dialect) {
  const std::string id = dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY"
                                                       : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
  for (size_t at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}", at)) sql.replace(at, 4, id);
  return sql;
}

}  // namespace

bool BackendStore::IsPostgres(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<BackendStore> BackendStore::Open(const std::string& where, int poolSize, const BackendLog& log) {
  // SQLite counts its memory under one process-wide lock unless told not to, which makes every connection
  // wait for the others; it can only be told before its first use (the game's settings store may have used
  // it already, which is then left as it is).
  static const bool untracked = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)untracked;
  const bool postgres = IsPostgres(where);
  const bool memory = !postgres && (where.empty() || where == ":memory:");
  std::unique_ptr<BackendStore> store(new BackendStore(
      postgres ? SqlDialect::Postgres : SqlDialect::Sqlite,
      postgres ? PostgresConnection::Describe(where) : memory ? std::string(":memory:") : where, log));
  store->m_poolSize = memory ? 1 : std::clamp(poolSize > 0 ? poolSize : 8, 1, 256);
  const std::filesystem::path file = postgres || memory ? std::filesystem::path() : std::filesystem::path(where);
  std::shared_ptr<SqliteConnection::Writer> writer;
  if (!postgres && !(writer = SqliteConnection::OpenWriter(file, log))) return nullptr;
  for (int i = 0; i < store->m_poolSize; ++i) {
    std::unique_ptr<SqlConnection> connection;
    if (postgres) connection = PostgresConnection::Open(where, log);
    else connection = SqliteConnection::Open(file, writer, log);
    if (!connection) return nullptr;
    // The first connection brings the schema up to date before any other is opened.
    if (i == 0 && !store->Migrate(*connection)) return nullptr;
    store->m_idle.push_back(std::move(connection));
  }
  return store;
}

BackendStore::~BackendStore() = default;

bool BackendStore::Migrate(SqlConnection& connection) {
  if (!connection.Begin()) return false;
  // Instances starting together take turns here: SQLite's write lock, and on PostgreSQL a lock of the
  // transaction's own, held until it ends.
  const bool locked = m_dialect == SqlDialect::Sqlite ||
                      connection.Run("SELECT pg_advisory_xact_lock(20240417)").has_value();
  std::optional<SqlResult> version;
  if (locked && connection.Script("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)"))
    version = connection.Run("SELECT MAX(version) FROM schema_version");
  if (!version) {
    connection.Rollback();
    m_log.Error("database {} cannot be read", m_description);
    return false;
  }
  const std::int64_t current = version->IsNull(0, 0) ? 0 : version->Int(0, 0);
  if (current > kSchemaVersion) {
    connection.Rollback();
    m_log.Error("database {} has schema version {}, newer than this backend's {}", m_description, current,
                kSchemaVersion);
    return false;
  }
  const char* steps[] = {kVersion1, kVersion2, kVersion3, kVersion4};
  for (std::int64_t next = current + 1; next <= kSchemaVersion; ++next) {
    if (!connection.Script(ForDialect(steps[next - 1], m_dialect)) ||
        !connection.Run("INSERT INTO schema_version(version) VALUES(?)", {next})) {
      connection.Rollback();
      m_log.Error("database {} cannot be brought to schema version {}", m_description, next);
      return false;
    }
  }
  if (!connection.Commit()) return false;
  if (current < kSchemaVersion) m_log.Info("database {} now at schema version {}", m_description, kSchemaVersion);
  return true;
}

StoreSession BackendStore::Session() {
  std::unique_lock lock(m_mutex);
  m_returned.wait(lock, [this] { return !m_idle.empty(); });
  std::unique_ptr<SqlConnection> connection = std::move(m_idle.back());
  m_idle.pop_back();
  return StoreSession(*this, std::move(connection));
}

void BackendStore::GiveBack(std::unique_ptr<SqlConnection> connection) {
  {
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
  }
  m_returned.notify_one();
}

bool BackendStore::Combine(StoreSession& session, const std::function<bool(StoreSession&)>& body) {
  constexpr size_t kMostPerTransaction = 64;
  Waiting mine{&body};
  {
    std::lock_guard lock(m_combineMutex);
    m_waiting.push_back(&mine);
    if (!m_combining) {
      m_combining = true;
      mine.state = 2;
    }
  }
  // Either another request runs this body, or this request's turn comes.
  SleepWhile(mine.state, 0);
  if (mine.state == 1) return mine.committed;

  // This request's turn: one transaction for what is waiting, its own body among it (it waits at the front).
  std::vector<Waiting*> batch;
  {
    std::lock_guard lock(m_combineMutex);
    const size_t count = std::min(m_waiting.size(), kMostPerTransaction);
    batch.assign(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
  }
  bool open = session.Begin();
  // One body alone needs no savepoint: its failure undoes the transaction.
  const bool alone = batch.size() == 1;
  for (Waiting* waiting : batch) {
    waiting->committed = open && (alone || session.Savepoint("request")) && (*waiting->body)(session);
    if (!open || alone) continue;
    if (!waiting->committed) session.RollbackToSavepoint("request");
    open = session.ReleaseSavepoint("request");
  }
  open = open && (!alone || batch.front()->committed);
  const bool committed = open && session.Commit();
  if (!committed) session.Rollback();
  // The turn goes on to the first request that came meanwhile, if any, before the batch's requests are woken.
  // Only this request hands the turn on, so the next one stays queued, and alive, until it is handed.
  Waiting* next = nullptr;
  {
    std::lock_guard lock(m_combineMutex);
    if (m_waiting.empty()) m_combining = false;
    else next = m_waiting.front();
  }
  if (next) {
    next->state = 2;
    Wake(next->state);
  }
  for (Waiting* waiting : batch) {
    if (waiting == &mine) continue;
    waiting->committed = waiting->committed && committed;
    // Once its state changes the waiter may return, and its `Waiting` with it: the wake after uses only the
    // address, and a futex wake at an address nobody waits on does nothing.
    std::atomic<int>& state = waiting->state;
    state = 1;
    Wake(state);
  }
  return mine.committed && committed;
}

int BackendStore::inUse() const {
  std::lock_guard lock(m_mutex);
  return m_poolSize - static_cast<int>(m_idle.size());
}
