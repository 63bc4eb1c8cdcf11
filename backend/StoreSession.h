#pragma once
// One connection of the backend's store, leased for one request or one job, with every query the services
// and the operator's commands make. Balances are in hundredths. Changes that belong together run between
// Begin() and Commit(); each rule about money is one statement whose count of changed rows says whether it
// held (a balance taken only where it covers the amount, an envelope paid only while unpaid, a once-only option
// claimed only once), so two instances racing over one database cannot both pass it. A session that ends
// inside a transaction rolls it back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/SqlConnection.h"

class BackendStore;

class StoreSession {
 public:
  struct User {
    std::int64_t id = 0;
    std::string uid;
    std::string uk;
    std::string invitationCode;
    std::string country;
    std::string timezone;
    std::int64_t createdMs = 0;
  };
  struct Envelope {
    std::string id;
    std::int64_t hundredths = 0;
    bool doubled = false;
  };
  // What one user was paid in envelopes: the last envelope's time and the day's sum.
  struct EnvelopeLimits {
    std::optional<std::int64_t> lastPaidMs;
    std::int64_t day = 0;  // days since 1970-01-01 UTC
    std::int64_t dayHundredths = 0;
  };
  // A money-moving request seen before, with the answer it got.
  struct SeenRequest {
    int status = 200;
    std::string answer;  // plain JSON
  };
  struct Withdrawal {
    std::string id;
    std::int64_t userId = 0;
    std::string uid;  // of the user, in listings
    std::string optionId;
    int assetType = 8;
    std::string paymentType;
    std::string account;
    std::int64_t amountHundredths = 0;
    std::int64_t costHundredths = 0;
    std::int64_t createdMs = 0;
    std::int64_t settleMs = 0;
    std::optional<std::int64_t> settledMs;
    int status = 0;  // 0 under review, 3 settled, 2 failed
  };
  struct UserSummary {
    User user;
    std::int64_t cashHundredths = 0;
    std::int64_t coinHundredths = 0;
    std::int64_t withdrawals = 0;
    std::optional<std::int64_t> tokenIssuedMs;
    bool hasPushToken = false;
  };
  struct AuditEntry {
    std::int64_t id = 0;
    std::int64_t atMs = 0;
    std::string operatorName;
    std::string host;
    std::string action;
    std::string details;
  };

  StoreSession(BackendStore& store, std::unique_ptr<SqlConnection> connection);
  ~StoreSession();
  StoreSession(StoreSession&& other) noexcept;
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;
  StoreSession& operator=(StoreSession&&) = delete;

  // Runs `body` in a transaction, committed when it returns true and undone when it returns false; false
  // when it was undone or the commit failed. `body` asks the store through the session it is given, which
  // on SQLite may be another request's: there one request takes the writer's turn and runs the bodies of all
  // requests waiting for it in one transaction (each body inside a savepoint of its own, so a body that
  // fails undoes only its own writes), which spares every request a commit and a turn of its own. `body`
  // must not start another transaction.
  bool Transact(const std::function<bool(StoreSession&)>& body);
  // Runs `body`, whose statements each keep their rule alone and need no transaction around them: on SQLite
  // as Transact (a write takes the writer's turn anyway, and shares its commit with the others waiting) but
  // without a savepoint of its own, on PostgreSQL each statement committed as it runs (statements sent
  // together commit together), without the round trips of BEGIN and COMMIT. False when `body` failed; what
  // it wrote before failing may stay.
  bool Apply(const std::function<bool(StoreSession&)>& body);

  bool Begin();
  bool Commit();
  void Rollback();
  // A named point inside the transaction to go back to, undoing what was written after it.
  bool Savepoint(const char* name);
  bool ReleaseSavepoint(const char* name);
  bool RollbackToSavepoint(const char* name);
  // The database answers.
  bool Ping();

  // A login token as the client gets it and as the store keeps it (its SHA-256).
  struct Token {
    std::string text;
    std::string hash;
  };
  // A user as a login answers it: with the balances.
  struct LoginUser {
    User user;
    std::int64_t cashHundredths = 0;
    std::int64_t coinHundredths = 0;
  };

  // A user as the account's requests need it: the balances, and whether a withdrawal under review is due.
  struct UserAccount {
    User user;
    std::int64_t cashHundredths = 0;
    std::int64_t coinHundredths = 0;
    bool dueWithdrawals = false;
  };

  std::optional<User> FindVisitor(const std::string& visitor);
  // The visitor's login: `token` becomes the user's one token (the earlier one stops working, whichever
  // instance issued it) and the user comes back with the balances, the user made on first login; `created`
  // says which. On PostgreSQL one round trip for a known visitor.
  std::optional<LoginUser> LoginVisitor(const std::string& visitor, const std::string& country,
                                        const std::string& timezone, const Token& token, std::int64_t nowMs,
                                        bool& created);
  std::optional<User> FindUser(const std::string& uid);
  // A fresh random token; made outside any transaction, so that a transaction holds no lock while it is made.
  static Token NewToken();
  // The user of a token issued at `issuedAfterMs` or later; older tokens have expired.
  std::optional<User> UserForToken(const std::string& token, std::int64_t issuedAfterMs);
  // The same with the balances and whether a withdrawal of the user's is due at `nowMs`, in one query.
  std::optional<UserAccount> AccountForToken(const std::string& token, std::int64_t issuedAfterMs,
                                             std::int64_t nowMs);

  std::int64_t Balance(std::int64_t userId, int assetType);
  // Cash (asset type 8) and coins (0), asked together.
  std::pair<std::int64_t, std::int64_t> CashAndCoins(std::int64_t userId);
  // The balance after adding; nothing on failure.
  std::optional<std::int64_t> AddBalance(std::int64_t userId, int assetType, std::int64_t deltaHundredths);
  // Takes the amount only where the balance covers it; false when it does not (or on failure).
  bool TakeBalance(std::int64_t userId, int assetType, std::int64_t hundredths);

  std::optional<Envelope> OpenEnvelope(std::int64_t userId, const std::string& gameCode);
  // The user's one open envelope of the game: the one on offer, or a new one of `hundredths` when none is.
  std::optional<Envelope> OfferEnvelope(std::int64_t userId, const std::string& gameCode, std::int64_t hundredths,
                                        std::int64_t nowMs);
  // A new open envelope of `hundredths`, for a user who has just been paid the open one (or, should another
  // have been offered meanwhile, that one).
  std::optional<Envelope> OfferNextEnvelope(std::int64_t userId, const std::string& gameCode, std::int64_t hundredths,
                                            std::int64_t nowMs);
  // Credits a paid envelope and offers the next, as AddBalance and OfferNextEnvelope, sent together: the cash
  // balance after it and the envelope on offer, or nothing on failure.
  std::optional<std::pair<std::int64_t, Envelope>> CreditAndOffer(std::int64_t userId, const std::string& gameCode,
                                                                  std::int64_t paidHundredths,
                                                                  std::int64_t nextHundredths, std::int64_t nowMs);
  // Marks the user's open envelope paid, in one statement, so that of two requests racing only one gets it;
  // nothing when none was open.
  std::optional<Envelope> PayOpenEnvelope(std::int64_t userId, const std::string& gameCode, std::int64_t nowMs);
  std::optional<Envelope> LastPaidEnvelope(std::int64_t userId, const std::string& gameCode);
  bool MarkEnvelopeDoubled(const std::string& envelopeId);
  EnvelopeLimits Limits(std::int64_t userId);
  // Adds a payment to the user's day, only while the day stays within `capHundredths` and, when
  // `notPaidSinceMs` is given, no envelope was paid after it; the limits after it, or nothing when either rule
  // refuses (or on failure).
  std::optional<EnvelopeLimits> ChargeLimits(std::int64_t userId, std::int64_t day, std::int64_t hundredths,
                                             std::int64_t capHundredths, std::optional<std::int64_t> notPaidSinceMs,
                                             std::int64_t nowMs);

  // Claims a request (user, path, signature) inside the running transaction. Nothing when it is new, the first
  // answer when it was seen; false in `ok` when the store failed. A copy racing in from another connection
  // waits here until the first one's transaction ends. An entry older than `forgetBeforeMs` counts as unseen;
  // such entries, and all but the user's newest `keep`, are dropped now and then.
  std::optional<SeenRequest> ClaimRequest(std::int64_t userId, const std::string& path, const std::string& sign,
                                          const std::string& random, std::int64_t nowMs, std::int64_t forgetBeforeMs,
                                          int keep, bool& ok);
  bool RecordAnswer(std::int64_t userId, const std::string& path, const std::string& sign, int status,
                    const std::string& answer);

  bool InsertWithdrawal(const Withdrawal& withdrawal);
  std::vector<Withdrawal> Withdrawals(std::int64_t userId, int assetType);
  // Whether any withdrawal under review is due (AccountForToken says it of one user).
  bool HasDueWithdrawals(std::int64_t nowMs);
  int OptionUses(std::int64_t userId, const std::string& optionId);  // withdrawals of it that did not fail
  // Claims a once-only option for a withdrawal; false when the user holds it already.
  bool ClaimOption(std::int64_t userId, const std::string& optionId, const std::string& withdrawalId);
  // Withdrawals under review whose delay has passed (of one user, or of all when none is named), claimed for
  // this transaction: on PostgreSQL rows another instance is settling are skipped, not waited for.
  std::vector<Withdrawal> ClaimDueWithdrawals(std::int64_t nowMs, std::optional<std::int64_t> userId, int limit);
  // Ends the review of a withdrawal: settled (3), or failed (2) with its cost given back and its once-only
  // option free again. False when it was no longer under review.
  bool SettleWithdrawal(const Withdrawal& withdrawal, int status, std::int64_t nowMs);
  std::optional<Withdrawal> FindWithdrawal(const std::string& id);
  std::vector<Withdrawal> AllWithdrawals(std::optional<int> status, int limit);
  std::vector<std::pair<int, std::int64_t>> WithdrawalCounts();  // status, count

  std::vector<UserSummary> Users(int limit);
  std::optional<UserSummary> Summary(const std::string& uid);

  bool SetPushToken(std::int64_t userId, const std::string& token, std::int64_t nowMs);
  // The id of a device, made on first ask.
  std::optional<std::string> DeviceOdid(const std::string& device);
  bool InsertAdStat(std::int64_t userId, const std::string& gameCode, int video, int interstitial, int statType,
                    std::int64_t nowMs);

  bool Audit(const AuditEntry& entry);
  std::vector<AuditEntry> AuditLog(int limit);

 private:
  // The push messages' queries (backend/PushStore) run on the session's connection too.
  friend class PushStore;
  std::optional<SqlResult> Run(const std::string& sql, const std::vector<SqlValue>& values = {});

  BackendStore* m_store;
  std::unique_ptr<SqlConnection> m_connection;
};
