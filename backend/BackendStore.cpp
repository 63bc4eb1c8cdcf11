#include "backend/BackendStore.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <memory>

#include "rewardsdk/wire/Hex.h"
#include "rewardsdk/wire/SecureRandom.h"

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, visitor TEXT UNIQUE NOT NULL, uid TEXT UNIQUE NOT NULL,
  uk TEXT NOT NULL, invitation TEXT NOT NULL, country TEXT NOT NULL, timezone TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id);
CREATE TABLE IF NOT EXISTS balances(user_id INTEGER NOT NULL, asset_type INTEGER NOT NULL, hundredths INTEGER NOT NULL,
  PRIMARY KEY(user_id, asset_type));
CREATE TABLE IF NOT EXISTS envelopes(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, game_code TEXT NOT NULL,
  hundredths INTEGER NOT NULL, offered_ms INTEGER NOT NULL, paid_ms INTEGER, doubled INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS envelopes_user ON envelopes(user_id, game_code);
CREATE TABLE IF NOT EXISTS withdrawals(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, option_id TEXT NOT NULL,
  asset_type INTEGER NOT NULL, payment_type TEXT NOT NULL, account TEXT NOT NULL, amount_hundredths INTEGER NOT NULL,
  cost_hundredths INTEGER NOT NULL, created_ms INTEGER NOT NULL, settle_ms INTEGER NOT NULL, status INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS withdrawals_user ON withdrawals(user_id, asset_type);
CREATE INDEX IF NOT EXISTS withdrawals_due ON withdrawals(status, settle_ms);
CREATE TABLE IF NOT EXISTS envelope_limits(user_id INTEGER PRIMARY KEY, last_paid_ms INTEGER NOT NULL,
  day INTEGER NOT NULL, day_hundredths INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS seen_requests(user_id INTEGER NOT NULL, path TEXT NOT NULL, sign TEXT NOT NULL,
  random TEXT NOT NULL, at_ms INTEGER NOT NULL, status INTEGER NOT NULL, answer TEXT NOT NULL,
  PRIMARY KEY(user_id, path, sign));
CREATE INDEX IF NOT EXISTS seen_requests_age ON seen_requests(user_id, at_ms);
CREATE TABLE IF NOT EXISTS push_tokens(user_id INTEGER PRIMARY KEY, token TEXT NOT NULL, updated_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS odids(device TEXT PRIMARY KEY, odid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ad_stats(user_id INTEGER NOT NULL, game_code TEXT NOT NULL, video INTEGER NOT NULL,
  interstitial INTEGER NOT NULL, stat_type INTEGER NOT NULL, at_ms INTEGER NOT NULL);
)";

// One prepared statement; values are always bound, never spliced into the SQL text.
class Statement {
 public:
  Statement(sqlite3* db, const BackendLog& log, const char* sql) : m_db(db), m_log(log) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
      m_log.Error("database statement failed to prepare: {}", sqlite3_errmsg(db));
      m_stmt = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& text) {
    if (m_stmt) sqlite3_bind_text(m_stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    if (!m_stmt) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
      m_log.Error("database step failed: {}", sqlite3_errmsg(m_db));
      m_failed = true;
    }
    return false;
  }
  // Runs a write to its end; false when it failed.
  bool Run() {
    while (Step()) {
    }
    return m_stmt && !m_failed;
  }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
  bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

 private:
  sqlite3* m_db;
  const BackendLog& m_log;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_failed = false;
};

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex::Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

BackendStore::User ReadUser(const Statement& row) {
  BackendStore::User user;
  user.id = row.Int(0);
  user.uid = row.Text(1);
  user.uk = row.Text(2);
  user.invitationCode = row.Text(3);
  user.country = row.Text(4);
  user.timezone = row.Text(5);
  user.createdMs = row.Int(6);
  return user;
}

BackendStore::Withdrawal ReadWithdrawal(const Statement& row, int first) {
  BackendStore::Withdrawal w;
  w.id = row.Text(first);
  w.optionId = row.Text(first + 1);
  w.assetType = static_cast<int>(row.Int(first + 2));
  w.paymentType = row.Text(first + 3);
  w.account = row.Text(first + 4);
  w.amountHundredths = row.Int(first + 5);
  w.costHundredths = row.Int(first + 6);
  w.createdMs = row.Int(first + 7);
  w.settleMs = row.Int(first + 8);
  w.status = static_cast<int>(row.Int(first + 9));
  return w;
}

constexpr const char* kUserColumns = "id, uid, uk, invitation, country, timezone, created_ms";
constexpr const char* kWithdrawalColumns =
    "id, option_id, asset_type, payment_type, account, amount_hundredths, cost_hundredths, created_ms, settle_ms, status";

}  // namespace

std::unique_ptr<BackendStore> BackendStore::Open(const std::filesystem::path& file, const BackendLog& log) {
  std::unique_ptr<BackendStore> store(new BackendStore(log));
  const std::string name = file.empty() ? std::string(":memory:") : file.string();
  if (sqlite3_open_v2(name.c_str(), &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    log.Error("database {} cannot be opened: {}", name, sqlite3_errmsg(store->m_db));
    return nullptr;
  }
  sqlite3_busy_timeout(store->m_db, 2000);
  if (!file.empty() && !(store->Execute("PRAGMA journal_mode=WAL") && store->Execute("PRAGMA synchronous=NORMAL")))
    return nullptr;
  if (!store->Execute(kSchema)) return nullptr;
  return store;
}

BackendStore::~BackendStore() { sqlite3_close(m_db); }

bool BackendStore::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  m_log.Error("database command failed: {}", message ? message : "unknown error");
  sqlite3_free(message);
  return false;
}

bool BackendStore::Begin() { return Execute("BEGIN IMMEDIATE"); }
bool BackendStore::Commit() { return Execute("COMMIT"); }
void BackendStore::Rollback() { Execute("ROLLBACK"); }

std::optional<BackendStore::User> BackendStore::FindVisitor(const std::string& visitor) {
  Statement s(m_db, m_log, (std::string("SELECT ") + kUserColumns + " FROM users WHERE visitor = ?").c_str());
  s.Bind(1, visitor);
  if (!s.Step()) return std::nullopt;
  return ReadUser(s);
}

std::optional<BackendStore::User> BackendStore::CreateVisitor(const std::string& visitor, const std::string& country,
                                                              const std::string& timezone, std::int64_t nowMs) {
  Statement s(m_db, m_log,
              "INSERT INTO users(visitor, uid, uk, invitation, country, timezone, created_ms) VALUES(?,?,?,?,?,?,?)");
  s.Bind(1, visitor)
      .Bind(2, SecureRandom::HexDigits(8))
      .Bind(3, SecureRandom::HexDigits(8))
      .Bind(4, SecureRandom::Alphanumeric(8))
      .Bind(5, country)
      .Bind(6, timezone)
      .Bind(7, nowMs);
  if (!s.Run()) return std::nullopt;
  return FindVisitor(visitor);
}

std::optional<std::string> BackendStore::IssueToken(std::int64_t userId, std::int64_t nowMs) {
  const std::string token = SecureRandom::HexDigits(32);
  Statement drop(m_db, m_log, "DELETE FROM tokens WHERE user_id = ?");
  drop.Bind(1, userId);
  Statement add(m_db, m_log, "INSERT INTO tokens(token_hash, user_id, created_ms) VALUES(?,?,?)");
  add.Bind(1, Sha256Hex(token)).Bind(2, userId).Bind(3, nowMs);
  if (!drop.Run() || !add.Run()) return std::nullopt;
  return token;
}

std::optional<BackendStore::User> BackendStore::UserForToken(const std::string& token, std::int64_t issuedAfterMs) {
  if (token.empty()) return std::nullopt;
  Statement s(m_db, m_log, (std::string("SELECT u.") + "id, u.uid, u.uk, u.invitation, u.country, u.timezone, u.created_ms" +
                     " FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.created_ms >= ?")
                        .c_str());
  s.Bind(1, Sha256Hex(token)).Bind(2, issuedAfterMs);
  if (!s.Step()) return std::nullopt;
  return ReadUser(s);
}

std::int64_t BackendStore::Balance(std::int64_t userId, int assetType) {
  Statement s(m_db, m_log, "SELECT hundredths FROM balances WHERE user_id = ? AND asset_type = ?");
  s.Bind(1, userId).Bind(2, static_cast<std::int64_t>(assetType));
  return s.Step() ? s.Int(0) : 0;
}

bool BackendStore::AddBalance(std::int64_t userId, int assetType, std::int64_t deltaHundredths) {
  Statement s(m_db, m_log,
              "INSERT INTO balances(user_id, asset_type, hundredths) VALUES(?,?,?) "
              "ON CONFLICT(user_id, asset_type) DO UPDATE SET hundredths = hundredths + excluded.hundredths");
  s.Bind(1, userId).Bind(2, static_cast<std::int64_t>(assetType)).Bind(3, deltaHundredths);
  return s.Run();
}

std::optional<BackendStore::Envelope> BackendStore::OpenEnvelope(std::int64_t userId, const std::string& gameCode) {
  Statement s(m_db, m_log,
              "SELECT id, hundredths, doubled FROM envelopes WHERE user_id = ? AND game_code = ? AND paid_ms IS NULL "
              "ORDER BY offered_ms LIMIT 1");
  s.Bind(1, userId).Bind(2, gameCode);
  if (!s.Step()) return std::nullopt;
  return Envelope{s.Text(0), s.Int(1), s.Int(2) != 0};
}

std::optional<BackendStore::Envelope> BackendStore::CreateEnvelope(std::int64_t userId, const std::string& gameCode,
                                                                   std::int64_t hundredths, std::int64_t nowMs) {
  Envelope envelope{SecureRandom::HexDigits(8), hundredths, false};
  Statement s(m_db, m_log, "INSERT INTO envelopes(id, user_id, game_code, hundredths, offered_ms) VALUES(?,?,?,?,?)");
  s.Bind(1, envelope.id).Bind(2, userId).Bind(3, gameCode).Bind(4, hundredths).Bind(5, nowMs);
  if (!s.Run()) return std::nullopt;
  return envelope;
}

bool BackendStore::MarkEnvelopePaid(const std::string& envelopeId, std::int64_t nowMs) {
  Statement s(m_db, m_log, "UPDATE envelopes SET paid_ms = ? WHERE id = ? AND paid_ms IS NULL");
  s.Bind(1, nowMs).Bind(2, envelopeId);
  return s.Run() && sqlite3_changes(m_db) == 1;
}

std::optional<BackendStore::Envelope> BackendStore::LastPaidEnvelope(std::int64_t userId, const std::string& gameCode) {
  Statement s(m_db, m_log,
              "SELECT id, hundredths, doubled FROM envelopes WHERE user_id = ? AND game_code = ? AND paid_ms IS NOT "
              "NULL ORDER BY paid_ms DESC, rowid DESC LIMIT 1");
  s.Bind(1, userId).Bind(2, gameCode);
  if (!s.Step()) return std::nullopt;
  return Envelope{s.Text(0), s.Int(1), s.Int(2) != 0};
}

bool BackendStore::MarkEnvelopeDoubled(const std::string& envelopeId) {
  Statement s(m_db, m_log, "UPDATE envelopes SET doubled = 1 WHERE id = ? AND doubled = 0");
  s.Bind(1, envelopeId);
  return s.Run() && sqlite3_changes(m_db) == 1;
}

BackendStore::EnvelopeLimits BackendStore::Limits(std::int64_t userId) {
  Statement s(m_db, m_log, "SELECT last_paid_ms, day, day_hundredths FROM envelope_limits WHERE user_id = ?");
  s.Bind(1, userId);
  EnvelopeLimits limits;
  if (s.Step()) limits = EnvelopeLimits{s.Int(0), s.Int(1), s.Int(2)};
  return limits;
}

bool BackendStore::ChargeLimits(std::int64_t userId, std::int64_t day, std::int64_t hundredths,
                                std::int64_t capHundredths, std::optional<std::int64_t> notPaidSinceMs,
                                std::int64_t nowMs) {
  if (hundredths > capHundredths) return false;
  // One statement, so two payments racing for the same user cannot both pass the checks.
  Statement s(m_db, m_log,
              "INSERT INTO envelope_limits(user_id, last_paid_ms, day, day_hundredths) VALUES(?1, ?2, ?3, ?4) "
              "ON CONFLICT(user_id) DO UPDATE SET "
              "last_paid_ms = CASE WHEN ?5 THEN excluded.last_paid_ms ELSE envelope_limits.last_paid_ms END, "
              "day_hundredths = CASE WHEN envelope_limits.day = excluded.day THEN envelope_limits.day_hundredths "
              "ELSE 0 END + excluded.day_hundredths, day = excluded.day "
              "WHERE (NOT ?5 OR envelope_limits.last_paid_ms <= ?6) AND CASE WHEN envelope_limits.day = excluded.day "
              "THEN envelope_limits.day_hundredths ELSE 0 END + excluded.day_hundredths <= ?7");
  s.Bind(1, userId)
      .Bind(2, notPaidSinceMs ? nowMs : std::int64_t{0})
      .Bind(3, day)
      .Bind(4, hundredths)
      .Bind(5, std::int64_t{notPaidSinceMs ? 1 : 0})
      .Bind(6, notPaidSinceMs.value_or(0))
      .Bind(7, capHundredths);
  return s.Run() && sqlite3_changes(m_db) == 1;
}

std::optional<BackendStore::SeenRequest> BackendStore::ClaimRequest(std::int64_t userId, const std::string& path,
                                                                    const std::string& sign, const std::string& random,
                                                                    std::int64_t nowMs, std::int64_t forgetBeforeMs,
                                                                    int keep, bool& ok) {
  Statement forget(m_db, m_log,
                   "DELETE FROM seen_requests WHERE user_id = ?1 AND (at_ms < ?2 OR at_ms < (SELECT at_ms FROM "
                   "seen_requests WHERE user_id = ?1 ORDER BY at_ms DESC LIMIT 1 OFFSET ?3))");
  forget.Bind(1, userId).Bind(2, forgetBeforeMs).Bind(3, static_cast<std::int64_t>(keep));
  Statement claim(m_db, m_log,
                  "INSERT INTO seen_requests(user_id, path, sign, random, at_ms, status, answer) "
                  "VALUES(?,?,?,?,?,0,'') ON CONFLICT DO NOTHING");
  claim.Bind(1, userId).Bind(2, path).Bind(3, sign).Bind(4, random).Bind(5, nowMs);
  ok = forget.Run() && claim.Run();
  if (!ok || sqlite3_changes(m_db) == 1) return std::nullopt;
  Statement seen(m_db, m_log, "SELECT status, answer FROM seen_requests WHERE user_id = ? AND path = ? AND sign = ?");
  seen.Bind(1, userId).Bind(2, path).Bind(3, sign);
  if (!seen.Step()) {
    ok = false;
    return std::nullopt;
  }
  return SeenRequest{static_cast<int>(seen.Int(0)), seen.Text(1)};
}

bool BackendStore::RecordAnswer(std::int64_t userId, const std::string& path, const std::string& sign, int status,
                                const std::string& answer) {
  Statement s(m_db, m_log, "UPDATE seen_requests SET status = ?, answer = ? WHERE user_id = ? AND path = ? AND sign = ?");
  s.Bind(1, static_cast<std::int64_t>(status)).Bind(2, answer).Bind(3, userId).Bind(4, path).Bind(5, sign);
  return s.Run() && sqlite3_changes(m_db) == 1;
}

bool BackendStore::InsertWithdrawal(std::int64_t userId, const Withdrawal& w) {
  Statement s(m_db, m_log,
              "INSERT INTO withdrawals(id, user_id, option_id, asset_type, payment_type, account, amount_hundredths, "
              "cost_hundredths, created_ms, settle_ms, status) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
  s.Bind(1, w.id)
      .Bind(2, userId)
      .Bind(3, w.optionId)
      .Bind(4, static_cast<std::int64_t>(w.assetType))
      .Bind(5, w.paymentType)
      .Bind(6, w.account)
      .Bind(7, w.amountHundredths)
      .Bind(8, w.costHundredths)
      .Bind(9, w.createdMs)
      .Bind(10, w.settleMs)
      .Bind(11, static_cast<std::int64_t>(w.status));
  return s.Run();
}

std::vector<BackendStore::Withdrawal> BackendStore::Withdrawals(std::int64_t userId, int assetType) {
  Statement s(m_db, m_log, (std::string("SELECT ") + kWithdrawalColumns +
                     " FROM withdrawals WHERE user_id = ? AND asset_type = ? ORDER BY created_ms DESC, rowid DESC")
                        .c_str());
  s.Bind(1, userId).Bind(2, static_cast<std::int64_t>(assetType));
  std::vector<Withdrawal> list;
  while (s.Step()) list.push_back(ReadWithdrawal(s, 0));
  return list;
}

int BackendStore::OptionUses(std::int64_t userId, const std::string& optionId) {
  Statement s(m_db, m_log, "SELECT COUNT(*) FROM withdrawals WHERE user_id = ? AND option_id = ? AND status <> 2");
  s.Bind(1, userId).Bind(2, optionId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

std::vector<std::pair<std::int64_t, BackendStore::Withdrawal>> BackendStore::DueWithdrawals(std::int64_t nowMs) {
  Statement s(m_db, m_log, (std::string("SELECT user_id, ") + kWithdrawalColumns +
                     " FROM withdrawals WHERE status = 0 AND settle_ms <= ?")
                        .c_str());
  s.Bind(1, nowMs);
  std::vector<std::pair<std::int64_t, Withdrawal>> due;
  while (s.Step()) due.emplace_back(s.Int(0), ReadWithdrawal(s, 1));
  return due;
}

bool BackendStore::SetWithdrawalStatus(const std::string& id, int status) {
  Statement s(m_db, m_log, "UPDATE withdrawals SET status = ? WHERE id = ?");
  s.Bind(1, static_cast<std::int64_t>(status)).Bind(2, id);
  return s.Run();
}

bool BackendStore::SetPushToken(std::int64_t userId, const std::string& token, std::int64_t nowMs) {
  Statement s(m_db, m_log,
              "INSERT INTO push_tokens(user_id, token, updated_ms) VALUES(?,?,?) "
              "ON CONFLICT(user_id) DO UPDATE SET token = excluded.token, updated_ms = excluded.updated_ms");
  s.Bind(1, userId).Bind(2, token).Bind(3, nowMs);
  return s.Run();
}

std::optional<std::string> BackendStore::DeviceOdid(const std::string& device) {
  {
    Statement find(m_db, m_log, "SELECT odid FROM odids WHERE device = ?");
    find.Bind(1, device);
    if (find.Step()) return find.Text(0);
  }
  const std::string odid = SecureRandom::HexDigits(16);
  Statement add(m_db, m_log, "INSERT INTO odids(device, odid) VALUES(?,?)");
  add.Bind(1, device).Bind(2, odid);
  if (!add.Run()) return std::nullopt;
  return odid;
}

bool BackendStore::InsertAdStat(std::int64_t userId, const std::string& gameCode, int video, int interstitial,
                                int statType, std::int64_t nowMs) {
  Statement s(m_db, m_log,
              "INSERT INTO ad_stats(user_id, game_code, video, interstitial, stat_type, at_ms) VALUES(?,?,?,?,?,?)");
  s.Bind(1, userId)
      .Bind(2, gameCode)
      .Bind(3, static_cast<std::int64_t>(video))
      .Bind(4, static_cast<std::int64_t>(interstitial))
      .Bind(5, static_cast<std::int64_t>(statType))
      .Bind(6, nowMs);
  return s.Run();
}
