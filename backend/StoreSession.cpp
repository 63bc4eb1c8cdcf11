/*
 * Holds the SQL of the store and runs it over one database connection, in statements that serve
 * both SQLite and PostgreSQL. Rows are turned into structs by column position, so each SELECT list
 * and its reader have to change together. Most methods only run statements in whatever transaction
 * the caller has open; Transact gives them one, and a body that returns false has its work undone.
 * Rules that racing requests could break are put into the WHERE or ON CONFLICT of a single
 * statement, and the row count or RETURNING tells who won. The connection is borrowed from the
 * store and goes back to it when the session ends.
 */
#include "backend/StoreSession.h"

#include <openssl/evp.h>

#include "backend/BackendStore.h"
#include "rewardsdk/wire/Hex.h"
#include "rewardsdk/wire/SecureRandom.h"

namespace {

// Values of withdrawals.status that the SQL here depends on: only a withdrawal under review can be
// settled, and a failed one is refunded and no longer counts as a use of its option.
constexpr int kUnderReview = 0;
constexpr int kFailed = 2;

// EVP_Digest sets `size` to the 32 bytes SHA-256 fills, and only those are encoded, not the whole
// buffer. Tokens are stored and looked up through this one function, so changing it would make
// every stored token unknown.
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex::Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

// ReadUser reads these seven by position. Queries put their own columns after them, from index 7
// on, and must call the users table `u`.
constexpr const char* kUserColumns = "u.id, u.uid, u.uk, u.invitation, u.country, u.timezone, u.created_ms";

// `first` is the index of u.id in the row, for queries that select other columns before the
// user's: with 2, the uid is read from column 3.
StoreSession::User ReadUser(const SqlResult& rows, size_t row, size_t first = 0) {
  StoreSession::User user;
  user.id = rows.Int(row, first);
  user.uid = rows.Text(row, first + 1);
  user.uk = rows.Text(row, first + 2);
  user.invitationCode = rows.Text(row, first + 3);
  user.country = rows.Text(row, first + 4);
  user.timezone = rows.Text(row, first + 5);
  user.createdMs = rows.Int(row, first + 6);
  return user;
}

// Adds to a balance and returns the new one, making the row if there is none: 100 onto a stored
// 250 returns 350, and 100 for a user without the row returns 100.
constexpr const char* kAddBalance =
    "INSERT INTO balances(user_id, asset_type, hundredths) VALUES(?,?,?) ON CONFLICT(user_id, asset_type) "
    "DO UPDATE SET hundredths = balances.hundredths + excluded.hundredths RETURNING hundredths";
// The open envelope is unique per user and game: of two racing offers one is stored.
constexpr const char* kOfferEnvelope =
    "INSERT INTO envelopes(id, user_id, game_code, hundredths, offered_ms) VALUES(?,?,?,?,?) "
    "ON CONFLICT DO NOTHING RETURNING id, hundredths, doubled";

// ReadWithdrawals reads these by position. The uid comes from the users table, so each query using
// them joins it as `u`.
constexpr const char* kWithdrawalColumns =
    "w.id, w.user_id, u.uid, w.option_id, w.asset_type, w.payment_type, w.account, w.amount_hundredths, "
    "w.cost_hundredths, w.created_ms, w.settle_ms, w.settled_ms, w.status";

// A failed query and one without rows both give an empty list; callers cannot tell them apart.
std::vector<StoreSession::Withdrawal> ReadWithdrawals(const std::optional<SqlResult>& rows) {
  std::vector<StoreSession::Withdrawal> list;
  if (!rows) return list;
  for (size_t r = 0; r < rows->rows.size(); ++r) {
    StoreSession::Withdrawal w;
    w.id = rows->Text(r, 0);
    w.userId = rows->Int(r, 1);
    w.uid = rows->Text(r, 2);
    w.optionId = rows->Text(r, 3);
    w.assetType = static_cast<int>(rows->Int(r, 4));
    w.paymentType = rows->Text(r, 5);
    w.account = rows->Text(r, 6);
    w.amountHundredths = rows->Int(r, 7);
    w.costHundredths = rows->Int(r, 8);
    w.createdMs = rows->Int(r, 9);
    w.settleMs = rows->Int(r, 10);
    // settled_ms stays NULL until SettleWithdrawal writes it, so a withdrawal still under review
    // keeps settledMs unset rather than 0.
    if (!rows->IsNull(r, 11)) w.settledMs = rows->Int(r, 11);
    w.status = static_cast<int>(rows->Int(r, 12));
    list.push_back(w);
  }
  return list;
}

// Expects id, hundredths and doubled in that order and looks at the first row only. A failed query
// and an empty one both give nothing.
std::optional<StoreSession::Envelope> ReadEnvelope(const std::optional<SqlResult>& rows) {
  if (!rows || rows->empty()) return std::nullopt;
  return StoreSession::Envelope{rows->Text(0, 0), rows->Int(0, 1), rows->Int(0, 2) != 0};
}

}  // namespace

StoreSession::StoreSession(BackendStore& store, std::unique_ptr<SqlConnection> connection)
    : m_store(&store), m_connection(std::move(connection)) {}

// Leaves `other` without a connection, which its destructor checks for: the connection is given
// back once, by the session that holds it last.
StoreSession::StoreSession(StoreSession&& other) noexcept
    : m_store(other.m_store), m_connection(std::move(other.m_connection)) {}

StoreSession::~StoreSession() {
  if (!m_connection) return;
  // Ends a transaction the caller left open, before another session can be handed the connection.
  // On SQLite this also frees the writer's turn, which would otherwise keep all other writers
  // waiting.
  m_connection->Rollback();
  m_store->GiveBack(std::move(m_connection));
}

std::optional<SqlResult> StoreSession::Run(const std::string& sql, const std::vector<SqlValue>& values) {
  return m_connection->Run(sql, values);
}

bool StoreSession::Begin() { return m_connection->Usable() && m_connection->Begin(); }
bool StoreSession::Commit() { return m_connection->Commit(); }
void StoreSession::Rollback() { m_connection->Rollback(); }
// The name becomes part of the SQL text, since an identifier cannot be bound as a value: pass
// fixed, plain names.
bool StoreSession::Savepoint(const char* name) { return m_connection->Script(std::string("SAVEPOINT ") + name); }
bool StoreSession::ReleaseSavepoint(const char* name) {
  // PostgreSQL's COMMIT releases it too: a command less. SQLite's combined transactions reuse the names.
  if (m_connection->dialect() == SqlDialect::Postgres) return true;
  return m_connection->Script(std::string("RELEASE ") + name);
}
// Undoes what was done since the savepoint but keeps both the savepoint and the transaction, so
// work can go on from there.
bool StoreSession::RollbackToSavepoint(const char* name) {
  return m_connection->Script(std::string("ROLLBACK TO ") + name);
}

// Runs `body` as one transaction and is true only once it is committed. On SQLite the store runs
// it together with the bodies of other waiting requests. A body can return true and the call still
// fail, because statements deferred on PostgreSQL may report their error only at the COMMIT.
bool StoreSession::Transact(const std::function<bool(StoreSession&)>& body) {
  if (m_connection->dialect() == SqlDialect::Sqlite) return m_store->Combine(*this, body);
  if (!Begin()) return false;
  if (!body(*this)) {
    Rollback();
    return false;
  }
  return Commit();
}
// For bodies that need no transaction around them: on PostgreSQL there is no BEGIN, so each
// statement stands as soon as it is done, and returning false undoes nothing. A body of several
// steps that must hold together belongs in Transact.
bool StoreSession::Apply(const std::function<bool(StoreSession&)>& body) {
  if (m_connection->dialect() == SqlDialect::Sqlite) return m_store->Combine(*this, body);
  return m_connection->Usable() && body(*this);
}
// Usable is always true on SQLite, so it is the SELECT that shows the database answers.
bool StoreSession::Ping() { return m_connection->Usable() && Run("SELECT 1").has_value(); }

std::optional<StoreSession::User> StoreSession::FindVisitor(const std::string& visitor) {
  const auto rows = Run(std::string("SELECT ") + kUserColumns + " FROM users u WHERE u.visitor = ?", {visitor});
  if (!rows || rows->empty()) return std::nullopt;
  return ReadUser(*rows, 0);
}

// Logs a visitor in, making the user on the first visit. For an unknown visitor the token insert
// selects no user and adds nothing, and the read comes back empty; the user is then inserted and
// the same two statements run again. There is one token row per user, so a new login replaces the
// hash and the earlier token stops working. `created` is true only for the call whose own insert
// made the user.
std::optional<StoreSession::LoginUser> StoreSession::LoginVisitor(const std::string& visitor,
                                                                  const std::string& country,
                                                                  const std::string& timezone, const Token& token,
                                                                  std::int64_t nowMs, bool& created) {
  // The token goes in by the visitor, and the user is read after it: sent together, and on PostgreSQL one
  // implicit transaction.
  const std::vector<SqlStatement> login{
      {"INSERT INTO tokens(token_hash, user_id, created_ms) SELECT CAST(? AS TEXT), u.id, CAST(? AS BIGINT) "
       "FROM users u WHERE u.visitor = ? ON CONFLICT(user_id) DO UPDATE SET token_hash = excluded.token_hash, "
       "created_ms = excluded.created_ms",
       {token.hash, nowMs, visitor}},
      {std::string("SELECT ") + kUserColumns +
           ", (SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 8), "
           "(SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 0) "
           "FROM users u WHERE u.visitor = ?",
       {visitor}}};
  created = false;
  auto done = m_connection->RunAll(login);
  if (!done[0] || !done[1]) return std::nullopt;
  if (done[1]->empty()) {
    // Two first logins of one visitor may race: one of them makes the user, both then log in.
    const auto made = Run(
        "INSERT INTO users(visitor, uid, uk, invitation, country, timezone, created_ms) VALUES(?,?,?,?,?,?,?) "
        "ON CONFLICT DO NOTHING",
        {visitor, SecureRandom::HexDigits(8), SecureRandom::HexDigits(8), SecureRandom::Alphanumeric(8), country,
         timezone, nowMs});
    // ON CONFLICT names no column, so a clash on any unique value inserts nothing and is no error.
    // If another login made this visitor, the second round finds the user; if something else
    // clashed, it finds nobody and the login fails.
    if (!made) return std::nullopt;
    created = made->affected == 1;
    done = m_connection->RunAll(login);
    if (!done[0] || !done[1] || done[1]->empty()) return std::nullopt;
  }
  // The token must have been written to exactly one row, or the caller would hand out a token that
  // matches nothing.
  if (done[0]->affected != 1) return std::nullopt;
  // Columns 7 and 8 follow the seven user columns: the balances of asset types 8 and 0.
  return LoginUser{ReadUser(*done[1], 0), done[1]->Int(0, 7), done[1]->Int(0, 8)};
}

std::optional<StoreSession::User> StoreSession::FindUser(const std::string& uid) {
  const auto rows = Run(std::string("SELECT ") + kUserColumns + " FROM users u WHERE u.uid = ?", {uid});
  if (!rows || rows->empty()) return std::nullopt;
  return ReadUser(*rows, 0);
}

// The text is for the client and only the hash goes into the database, so a token cannot be read
// back from there later.
StoreSession::Token StoreSession::NewToken() {
  Token token;
  token.text = SecureRandom::HexDigits(32);
  token.hash = Sha256Hex(token.text);
  return token;
}

// The age limit includes its own moment: a token created exactly at `issuedAfterMs` still counts.
// An unknown token, an expired one and a failed query all give nothing.
std::optional<StoreSession::User> StoreSession::UserForToken(const std::string& token, std::int64_t issuedAfterMs) {
  if (token.empty()) return std::nullopt;
  const auto rows = Run(std::string("SELECT ") + kUserColumns +
                            " FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.created_ms >= ?",
                        {Sha256Hex(token), issuedAfterMs});
  if (!rows || rows->empty()) return std::nullopt;
  return ReadUser(*rows, 0);
}

// UserForToken's check with both balances and a flag for due withdrawals, in one query. The flag
// uses the same condition as ClaimDueWithdrawals, so the caller can skip that work when it is
// false.
std::optional<StoreSession::UserAccount> StoreSession::AccountForToken(const std::string& token,
                                                                      std::int64_t issuedAfterMs, std::int64_t nowMs) {
  if (token.empty()) return std::nullopt;
  // The values are bound in the order of the question marks in the text: the two of the EXISTS
  // come first, the token's after them.
  const auto rows = Run(std::string("SELECT ") + kUserColumns +
                            ", (SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 8), "
                            "(SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 0), "
                            "EXISTS(SELECT 1 FROM withdrawals w WHERE w.user_id = u.id AND w.status = ? AND "
                            "w.settle_ms <= ?) "
                            "FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.created_ms >= ?",
                        {std::int64_t{kUnderReview}, nowMs, Sha256Hex(token), issuedAfterMs});
  if (!rows || rows->empty()) return std::nullopt;
  // EXISTS is 1 on SQLite and "t" on PostgreSQL.
  const std::string due = rows->Text(0, 9);
  return UserAccount{ReadUser(*rows, 0), rows->Int(0, 7), rows->Int(0, 8), due == "1" || due == "t"};
}

// A missing row and a failed query both read as 0, so this is no proof that a user has nothing;
// TakeBalance checks the amount for itself.
std::int64_t StoreSession::Balance(std::int64_t userId, int assetType) {
  const auto rows =
      Run("SELECT hundredths FROM balances WHERE user_id = ? AND asset_type = ?", {userId, std::int64_t{assetType}});
  return rows && !rows->empty() ? rows->Int(0, 0) : 0;
}

// First is asset type 8, second asset type 0. Both start at zero, as a user has no row for an
// asset never credited.
std::pair<std::int64_t, std::int64_t> StoreSession::CashAndCoins(std::int64_t userId) {
  const auto rows = Run("SELECT asset_type, hundredths FROM balances WHERE user_id = ? AND asset_type IN (0, 8)", {userId});
  std::pair<std::int64_t, std::int64_t> balances{0, 0};
  if (rows)
    for (size_t r = 0; r < rows->rows.size(); ++r) (rows->Int(r, 0) == 8 ? balances.first : balances.second) = rows->Int(r, 1);
  return balances;
}

std::optional<std::int64_t> StoreSession::AddBalance(std::int64_t userId, int assetType, std::int64_t deltaHundredths) {
  const auto added = Run(kAddBalance, {userId, std::int64_t{assetType}, deltaHundredths});
  if (!added || added->empty()) return std::nullopt;
  return added->Int(0, 0);
}

// Check and subtraction are one statement, so two requests cannot both spend the same money. With
// 500 stored, taking 700 changes no row and gives false, while taking 500 leaves 0 and gives true.
// ?1 is numbered because the amount is used twice but bound once.
bool StoreSession::TakeBalance(std::int64_t userId, int assetType, std::int64_t hundredths) {
  const auto taken = Run(
      "UPDATE balances SET hundredths = hundredths - ?1 WHERE user_id = ?2 AND asset_type = ?3 AND hundredths >= ?1",
      {hundredths, userId, std::int64_t{assetType}});
  return taken && taken->affected == 1;
}

std::optional<StoreSession::Envelope> StoreSession::OpenEnvelope(std::int64_t userId, const std::string& gameCode) {
  return ReadEnvelope(Run("SELECT id, hundredths, doubled FROM envelopes WHERE user_id = ? AND game_code = ? AND "
                          "paid_ms IS NULL",
                          {userId, gameCode}));
}

// An envelope already open keeps its own amount: with one of 120 open, offering 200 answers the
// 120.
std::optional<StoreSession::Envelope> StoreSession::OfferEnvelope(std::int64_t userId, const std::string& gameCode,
                                                                  std::int64_t hundredths, std::int64_t nowMs) {
  if (auto open = OpenEnvelope(userId, gameCode)) return open;
  return OfferNextEnvelope(userId, gameCode, hundredths, nowMs);
}

// Inserts without looking first, which saves a query when the caller has just paid the previous
// envelope.
std::optional<StoreSession::Envelope> StoreSession::OfferNextEnvelope(std::int64_t userId, const std::string& gameCode,
                                                                      std::int64_t hundredths, std::int64_t nowMs) {
  // The open envelope is unique per user and game: of two racing offers one is stored, and both answer it.
  const auto made = Run(kOfferEnvelope, {SecureRandom::HexDigits(8), userId, gameCode, hundredths, nowMs});
  if (!made) return std::nullopt;
  // No returned row is not an error but a conflict: an envelope is open already, and it is read
  // below.
  if (!made->empty()) return ReadEnvelope(made);
  return OpenEnvelope(userId, gameCode);
}

// Adds the paid amount to asset type 8 and offers the next envelope, sent together. The paid
// envelope must be closed by PayOpenEnvelope before this, or the insert conflicts with it and the
// same envelope is answered as the next. When nothing is returned the credit may already have been
// made, so the transaction must not be committed.
std::optional<std::pair<std::int64_t, StoreSession::Envelope>> StoreSession::CreditAndOffer(
    std::int64_t userId, const std::string& gameCode, std::int64_t paidHundredths, std::int64_t nextHundredths,
    std::int64_t nowMs) {
  const auto done = m_connection->RunAll(
      {{kAddBalance, {userId, std::int64_t{8}, paidHundredths}},
       {kOfferEnvelope, {SecureRandom::HexDigits(8), userId, gameCode, nextHundredths, nowMs}}});
  if (!done[0] || done[0]->empty() || !done[1]) return std::nullopt;
  const auto next = done[1]->empty() ? OpenEnvelope(userId, gameCode) : ReadEnvelope(done[1]);
  if (!next) return std::nullopt;
  return std::pair{done[0]->Int(0, 0), *next};
}

// Finds and closes the envelope in one step: of two racing payments the second no longer matches
// `paid_ms IS NULL` and gets nothing. The balance is not touched here, so the credit has to be in
// the same transaction.
std::optional<StoreSession::Envelope> StoreSession::PayOpenEnvelope(std::int64_t userId, const std::string& gameCode,
                                                                    std::int64_t nowMs) {
  return ReadEnvelope(Run("UPDATE envelopes SET paid_ms = ? WHERE user_id = ? AND game_code = ? AND paid_ms IS NULL "
                          "RETURNING id, hundredths, doubled",
                          {nowMs, userId, gameCode}));
}

// Envelopes paid in the same millisecond are ordered by offer time and then id, so repeated calls
// pick the same one.
std::optional<StoreSession::Envelope> StoreSession::LastPaidEnvelope(std::int64_t userId, const std::string& gameCode) {
  return ReadEnvelope(Run("SELECT id, hundredths, doubled FROM envelopes WHERE user_id = ? AND game_code = ? AND "
                          "paid_ms IS NOT NULL ORDER BY paid_ms DESC, offered_ms DESC, id DESC LIMIT 1",
                          {userId, gameCode}));
}

// True once per envelope: a repeat finds `doubled` already 1, changes no row and gives false. The
// extra money is left to the caller.
bool StoreSession::MarkEnvelopeDoubled(const std::string& envelopeId) {
  const auto doubled = Run("UPDATE envelopes SET doubled = 1 WHERE id = ? AND doubled = 0", {envelopeId});
  return doubled && doubled->affected == 1;
}

// The sum belongs to the stored day, which may be past; compare `day` before using it. Nothing is
// reserved by reading it: ChargeLimits checks the rules again.
StoreSession::EnvelopeLimits StoreSession::Limits(std::int64_t userId) {
  const auto rows = Run("SELECT last_paid_ms, day, day_hundredths FROM envelope_limits WHERE user_id = ?", {userId});
  EnvelopeLimits limits;
  if (rows && !rows->empty()) limits = EnvelopeLimits{rows->Int(0, 0), rows->Int(0, 1), rows->Int(0, 2)};
  return limits;
}

// Books a payment against the user's daily cap. With `notPaidSinceMs`, the last payment must be no
// later than that time, and now becomes the last payment. Without it the waiting time is neither
// checked nor restarted, and a first row gets 0 as its last payment.
std::optional<StoreSession::EnvelopeLimits> StoreSession::ChargeLimits(std::int64_t userId, std::int64_t day,
                                                                       std::int64_t hundredths,
                                                                       std::int64_t capHundredths,
                                                                       std::optional<std::int64_t> notPaidSinceMs,
                                                                       std::int64_t nowMs) {
  // The WHERE below guards only the update of an existing row. A user's first payment goes in by
  // the plain INSERT, so an amount above the cap has to be refused here.
  if (hundredths > capHundredths) return std::nullopt;
  // One statement, so two payments racing for the same user cannot both pass the checks: the second waits for
  // the first's row and then finds the rule broken.
  const auto charged = Run(
      "INSERT INTO envelope_limits(user_id, last_paid_ms, day, day_hundredths) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(user_id) DO UPDATE SET "
      "last_paid_ms = CASE WHEN ?5 = 1 THEN excluded.last_paid_ms ELSE envelope_limits.last_paid_ms END, "
      "day_hundredths = CASE WHEN envelope_limits.day = excluded.day THEN envelope_limits.day_hundredths "
      "ELSE 0 END + excluded.day_hundredths, day = excluded.day "
      "WHERE (?5 = 0 OR envelope_limits.last_paid_ms <= ?6) AND CASE WHEN envelope_limits.day = excluded.day "
      "THEN envelope_limits.day_hundredths ELSE 0 END + excluded.day_hundredths <= ?7 "
      "RETURNING last_paid_ms, day, day_hundredths",
      {userId, notPaidSinceMs ? nowMs : std::int64_t{0}, day, hundredths, std::int64_t{notPaidSinceMs ? 1 : 0},
       notPaidSinceMs.value_or(0), capHundredths});
  // No row means a rule refused the payment, or the query failed. With a cap of 1000 and 700
  // stored for day 20, another 200 that day is stored as 900, while 400 would make 1100 and
  // returns nothing. On day 21 the old sum counts as 0, so 400 is stored as 400.
  if (!charged || charged->empty()) return std::nullopt;
  return EnvelopeLimits{charged->Int(0, 0), charged->Int(0, 1), charged->Int(0, 2)};
}

// Makes a signed request run once. Nothing with `ok` true means the claim is the caller's, who
// carries out the request and calls RecordAnswer. A SeenRequest is a repeat, with the stored
// status and answer to give again. `ok` false means the database could not tell, and the request
// must not be carried out.
std::optional<StoreSession::SeenRequest> StoreSession::ClaimRequest(std::int64_t userId, const std::string& path,
                                                                    const std::string& sign, const std::string& random,
                                                                    std::int64_t nowMs, std::int64_t forgetBeforeMs,
                                                                    int keep, bool& ok) {
  // Dropping what is past the window or beyond the newest `keep` walks the user's entries: done for one
  // claim in sixteen (the signature is an MD5 in hex, so its first digit is as good as a die).
  std::vector<SqlStatement> statements;
  // With `keep` 3 and entries at 50, 40, 30, 20 and 10, OFFSET 3 picks 20, and only the older
  // entry at 10 is dropped. With too few entries the subquery is NULL, its comparison matches
  // nothing, and only the time window drops entries.
  if (!sign.empty() && sign[0] == '0')
    statements.push_back({"DELETE FROM seen_requests WHERE user_id = ?1 AND (at_ms < ?2 OR at_ms < (SELECT s.at_ms "
                          "FROM seen_requests s WHERE s.user_id = ?1 ORDER BY s.at_ms DESC LIMIT 1 OFFSET ?3))",
                          {userId, forgetBeforeMs, std::int64_t{keep}}});
  // A request seen before the window counts as new: its entry starts again.
  statements.push_back(
      {"INSERT INTO seen_requests(user_id, path, sign, random, at_ms, status, answer) VALUES(?1, ?2, ?3, ?4, ?5, 0, "
       "'') ON CONFLICT(user_id, path, sign) DO UPDATE SET random = excluded.random, at_ms = excluded.at_ms, "
       "status = 0, answer = '' WHERE seen_requests.at_ms < ?6",
       {userId, path, sign, random, nowMs, forgetBeforeMs}});
  const auto done = m_connection->RunAll(statements);
  // The claim is the last statement, whether or not the cleanup was put before it.
  const auto& claimed = done.back();
  ok = claimed.has_value();
  // One row changed means a new entry or an old one started again. With `forgetBeforeMs` 4000, an
  // entry at 3000 is taken over, while one at 4000 changes no row and is a repeat.
  if (!ok || claimed->affected == 1) return std::nullopt;
  const auto seen =
      Run("SELECT status, answer FROM seen_requests WHERE user_id = ? AND path = ? AND sign = ?", {userId, path, sign});
  // The entry that stopped the claim cannot be read, so the request is neither new nor answerable:
  // report a failure rather than let it run twice.
  if (!seen || seen->empty()) {
    ok = false;
    return std::nullopt;
  }
  return SeenRequest{static_cast<int>(seen->Int(0, 0)), seen->Text(0, 1)};
}

// Belongs in the transaction of the ClaimRequest it completes: claim and answer are then stored
// together, and a request rolled back leaves no claim to block a retry. On PostgreSQL true means
// only that the update is queued.
bool StoreSession::RecordAnswer(std::int64_t userId, const std::string& path, const std::string& sign, int status,
                                const std::string& answer) {
  const std::string sql = "UPDATE seen_requests SET status = ?, answer = ? WHERE user_id = ? AND path = ? AND sign = ?";
  const std::vector<SqlValue> values{std::int64_t{status}, answer, userId, path, sign};
  // The row is this transaction's own claim, so the update cannot miss it: on PostgreSQL it goes with the
  // COMMIT, and fails the commit if it fails.
  if (m_connection->dialect() == SqlDialect::Postgres) return m_connection->RunDeferred(sql, values);
  const auto recorded = Run(sql, values);
  return recorded && recorded->affected == 1;
}

// On PostgreSQL a failure shows up only later, so call this inside Transact, where it also undoes
// the balance taken for it. settled_ms is left out and stays NULL; w.uid is not stored, as reads
// take it from the users table.
bool StoreSession::InsertWithdrawal(const Withdrawal& w) {
  // Nothing reads its answer: on PostgreSQL it goes with the next statement or the COMMIT.
  return m_connection->RunDeferred(
      "INSERT INTO withdrawals(id, user_id, option_id, asset_type, payment_type, account, amount_hundredths, "
      "cost_hundredths, created_ms, settle_ms, status) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
      {w.id, w.userId, w.optionId, std::int64_t{w.assetType}, w.paymentType, w.account, w.amountHundredths,
       w.costHundredths, w.createdMs, w.settleMs, std::int64_t{w.status}});
}

// Newest first; the id settles the order of withdrawals made in the same millisecond.
std::vector<StoreSession::Withdrawal> StoreSession::Withdrawals(std::int64_t userId, int assetType) {
  return ReadWithdrawals(Run(std::string("SELECT ") + kWithdrawalColumns +
                                 " FROM withdrawals w JOIN users u ON u.id = w.user_id WHERE w.user_id = ? AND "
                                 "w.asset_type = ? ORDER BY w.created_ms DESC, w.id DESC",
                             {userId, std::int64_t{assetType}}));
}

// Asks without locking whether ClaimDueWithdrawals has anything to do. A failed query counts as
// no.
bool StoreSession::HasDueWithdrawals(std::int64_t nowMs) {
  const auto rows = Run("SELECT 1 FROM withdrawals WHERE status = ? AND settle_ms <= ? LIMIT 1",
                        {std::int64_t{kUnderReview}, nowMs});
  return rows && !rows->empty();
}

// Failed withdrawals are left out, so a failed payout gives the use back: statuses 0, 1 and 2
// count as two uses. A failed query gives 0 too.
int StoreSession::OptionUses(std::int64_t userId, const std::string& optionId) {
  const auto rows = Run("SELECT COUNT(*) FROM withdrawals WHERE user_id = ? AND option_id = ? AND status <> ?",
                        {userId, optionId, std::int64_t{kFailed}});
  return rows && !rows->empty() ? static_cast<int>(rows->Int(0, 0)) : 0;
}

// A claim that conflicts with a stored one changes no row and gives false, as does a failed query.
// The withdrawal's id is kept so that SettleWithdrawal can drop the claim if the payout fails.
bool StoreSession::ClaimOption(std::int64_t userId, const std::string& optionId, const std::string& withdrawalId) {
  const auto claimed = Run("INSERT INTO option_claims(user_id, option_id, withdrawal_id) VALUES(?,?,?) "
                           "ON CONFLICT DO NOTHING",
                           {userId, optionId, withdrawalId});
  return claimed && claimed->affected == 1;
}

// Changes no row itself: on PostgreSQL the claim is a row lock that ends with the transaction, so
// SettleWithdrawal must be called in that same transaction. The longest due come first, up to
// `limit`, for one user or for all.
std::vector<StoreSession::Withdrawal> StoreSession::ClaimDueWithdrawals(std::int64_t nowMs,
                                                                        std::optional<std::int64_t> userId, int limit) {
  std::string sql = std::string("SELECT ") + kWithdrawalColumns +
                    " FROM withdrawals w JOIN users u ON u.id = w.user_id WHERE w.status = ? AND w.settle_ms <= ?";
  // Placeholders are bound by position, so each value is added in step with the SQL text that
  // needs it.
  std::vector<SqlValue> values{std::int64_t{kUnderReview}, nowMs};
  if (userId) {
    sql += " AND w.user_id = ?";
    values.emplace_back(*userId);
  }
  sql += " ORDER BY w.settle_ms LIMIT ?";
  values.emplace_back(std::int64_t{limit});
  // SQLite has one writer at a time, so the transaction already owns these rows.
  if (m_connection->dialect() == SqlDialect::Postgres) sql += " FOR UPDATE OF w SKIP LOCKED";
  // SKIP LOCKED lets a second worker pass over rows another is settling and take the next ones
  // instead of waiting, and OF w leaves the joined user rows unlocked.
  return ReadWithdrawals(Run(sql, values));
}

// Ends a withdrawal that is still under review; a failed one returns its cost, not its payout
// amount, and frees the option it claimed.
bool StoreSession::SettleWithdrawal(const Withdrawal& w, int status, std::int64_t nowMs) {
  const auto ended = Run("UPDATE withdrawals SET status = ?, settled_ms = ? WHERE id = ? AND status = ?",
                         {std::int64_t{status}, nowMs, w.id, std::int64_t{kUnderReview}});
  // Settled already, or the update failed. Stopping here keeps a second call from refunding again.
  if (!ended || ended->affected != 1) return false;
  if (status != kFailed) return true;
  // By now the status is changed, so on false the caller must roll back, or the withdrawal would
  // be failed without its refund. The delete need only run, not find a row, as a withdrawal may
  // have no option claim.
  return AddBalance(w.userId, w.assetType, w.costHundredths).has_value() &&
         Run("DELETE FROM option_claims WHERE user_id = ? AND withdrawal_id = ?", {w.userId, w.id}).has_value();
}

std::optional<StoreSession::Withdrawal> StoreSession::FindWithdrawal(const std::string& id) {
  auto list = ReadWithdrawals(Run(
      std::string("SELECT ") + kWithdrawalColumns + " FROM withdrawals w JOIN users u ON u.id = w.user_id WHERE w.id = ?",
      {id}));
  if (list.empty()) return std::nullopt;
  return list.front();
}

// The status is optional because 0 is a real filter, the withdrawals under review; no value means
// all of them.
std::vector<StoreSession::Withdrawal> StoreSession::AllWithdrawals(std::optional<int> status, int limit) {
  std::string sql =
      std::string("SELECT ") + kWithdrawalColumns + " FROM withdrawals w JOIN users u ON u.id = w.user_id";
  std::vector<SqlValue> values;
  if (status) {
    sql += " WHERE w.status = ?";
    values.emplace_back(std::int64_t{*status});
  }
  sql += " ORDER BY w.created_ms DESC, w.id DESC LIMIT ?";
  values.emplace_back(std::int64_t{limit});
  return ReadWithdrawals(Run(sql, values));
}

// A status that no withdrawal has is missing from the list, not listed with 0.
std::vector<std::pair<int, std::int64_t>> StoreSession::WithdrawalCounts() {
  std::vector<std::pair<int, std::int64_t>> counts;
  const auto rows = Run("SELECT status, COUNT(*) FROM withdrawals GROUP BY status ORDER BY status");
  if (rows)
    for (size_t r = 0; r < rows->rows.size(); ++r)
      counts.emplace_back(static_cast<int>(rows->Int(r, 0)), rows->Int(r, 1));
  return counts;
}

namespace {

// The first seven columns repeat the order of kUserColumns, as ReadUser reads them. The rest are
// subqueries rather than joins, since joined rows would multiply each other's counts; the one for
// tokens relies on there being one row per user.
constexpr const char* kSummary =
    "SELECT u.id, u.uid, u.uk, u.invitation, u.country, u.timezone, u.created_ms, "
    "(SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 8), "
    "(SELECT b.hundredths FROM balances b WHERE b.user_id = u.id AND b.asset_type = 0), "
    "(SELECT COUNT(*) FROM withdrawals w WHERE w.user_id = u.id), "
    "(SELECT t.created_ms FROM tokens t WHERE t.user_id = u.id), "
    "(SELECT COUNT(*) FROM push_tokens p WHERE p.user_id = u.id) FROM users u";

std::vector<StoreSession::UserSummary> ReadSummaries(const std::optional<SqlResult>& rows) {
  std::vector<StoreSession::UserSummary> list;
  if (!rows) return list;
  for (size_t r = 0; r < rows->rows.size(); ++r) {
    StoreSession::UserSummary summary;
    summary.user = ReadUser(*rows, r);
    summary.cashHundredths = rows->Int(r, 7);
    summary.coinHundredths = rows->Int(r, 8);
    summary.withdrawals = rows->Int(r, 9);
    // A user without a token row keeps tokenIssuedMs unset.
    if (!rows->IsNull(r, 10)) summary.tokenIssuedMs = rows->Int(r, 10);
    summary.hasPushToken = rows->Int(r, 11) > 0;
    list.push_back(summary);
  }
  return list;
}

}  // namespace

std::vector<StoreSession::UserSummary> StoreSession::Users(int limit) {
  return ReadSummaries(Run(std::string(kSummary) + " ORDER BY u.id LIMIT ?", {std::int64_t{limit}}));
}

std::optional<StoreSession::UserSummary> StoreSession::Summary(const std::string& uid) {
  auto list = ReadSummaries(Run(std::string(kSummary) + " WHERE u.uid = ?", {uid}));
  if (list.empty()) return std::nullopt;
  return list.front();
}

// One push token is kept per user: a new one replaces the old.
bool StoreSession::SetPushToken(std::int64_t userId, const std::string& token, std::int64_t nowMs) {
  return Run("INSERT INTO push_tokens(user_id, token, updated_ms) VALUES(?,?,?) ON CONFLICT(user_id) DO UPDATE SET "
             "token = excluded.token, updated_ms = excluded.updated_ms",
             {userId, token, nowMs})
      .has_value();
}

// The first id stored for a device stays. Later calls make a random one too, but the insert is
// ignored.
std::optional<std::string> StoreSession::DeviceOdid(const std::string& device) {
  if (!Run("INSERT INTO odids(device, odid) VALUES(?,?) ON CONFLICT DO NOTHING", {device, SecureRandom::HexDigits(16)}))
    return std::nullopt;
  // Read back rather than return the value just made: for a known device, or when two first calls
  // race, the stored one differs.
  const auto rows = Run("SELECT odid FROM odids WHERE device = ?", {device});
  if (!rows || rows->empty()) return std::nullopt;
  return rows->Text(0, 0);
}

bool StoreSession::InsertAdStat(std::int64_t userId, const std::string& gameCode, int video, int interstitial,
                                int statType, std::int64_t nowMs) {
  return Run("INSERT INTO ad_stats(user_id, game_code, video, interstitial, stat_type, at_ms) VALUES(?,?,?,?,?,?)",
             {userId, gameCode, std::int64_t{video}, std::int64_t{interstitial}, std::int64_t{statType}, nowMs})
      .has_value();
}

// entry.id is not used: the insert names no id, and AuditLog reads the one the database gave.
bool StoreSession::Audit(const AuditEntry& entry) {
  return Run("INSERT INTO audit(at_ms, operator, host, action, details) VALUES(?,?,?,?,?)",
             {entry.atMs, entry.operatorName, entry.host, entry.action, entry.details})
      .has_value();
}

// Ordered by id, not by time, so the order does not depend on the clock that supplied at_ms. A
// failed query gives an empty list.
std::vector<StoreSession::AuditEntry> StoreSession::AuditLog(int limit) {
  std::vector<AuditEntry> list;
  const auto rows =
      Run("SELECT id, at_ms, operator, host, action, details FROM audit ORDER BY id DESC LIMIT ?", {std::int64_t{limit}});
  if (rows)
    for (size_t r = 0; r < rows->rows.size(); ++r)
      list.push_back(AuditEntry{rows->Int(r, 0), rows->Int(r, 1), rows->Text(r, 2), rows->Text(r, 3), rows->Text(r, 4),
                                rows->Text(r, 5)});
  return list;
}
