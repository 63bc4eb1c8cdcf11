#pragma once
// The backend's SQLite database: visitors and their login tokens (kept as SHA-256 hashes), balances in
// hundredths, reward envelopes, withdrawals, push tokens, device ids and ad statistics. Not thread-safe: the
// server serialises every request.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/BackendLog.h"

struct sqlite3;

class BackendStore {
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
  // A money-moving request seen before, with the answer it got; nothing when it is new.
  struct SeenRequest {
    int status = 200;
    std::string answer;  // plain JSON
  };
  struct Withdrawal {
    std::string id;
    std::string optionId;
    int assetType = 8;
    std::string paymentType;
    std::string account;
    std::int64_t amountHundredths = 0;
    std::int64_t costHundredths = 0;
    std::int64_t createdMs = 0;
    std::int64_t settleMs = 0;
    int status = 0;  // 0 under review, 3 settled, 2 failed
  };

  // Empty path: a database in memory. Nothing (and one log line) when the file cannot be opened as one.
  static std::unique_ptr<BackendStore> Open(const std::filesystem::path& file, const BackendLog& log);
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  // All-or-nothing groups of writes.
  bool Begin();
  bool Commit();
  void Rollback();

  std::optional<User> FindVisitor(const std::string& visitor);
  std::optional<User> CreateVisitor(const std::string& visitor, const std::string& country, const std::string& timezone,
                                    std::int64_t nowMs);
  // A fresh token for the user; earlier tokens of the user stop working.
  std::optional<std::string> IssueToken(std::int64_t userId, std::int64_t nowMs);
  // The user of a token issued at `issuedAfterMs` or later; older tokens have expired.
  std::optional<User> UserForToken(const std::string& token, std::int64_t issuedAfterMs);

  std::int64_t Balance(std::int64_t userId, int assetType);
  bool AddBalance(std::int64_t userId, int assetType, std::int64_t deltaHundredths);

  std::optional<Envelope> OpenEnvelope(std::int64_t userId, const std::string& gameCode);
  std::optional<Envelope> CreateEnvelope(std::int64_t userId, const std::string& gameCode, std::int64_t hundredths,
                                         std::int64_t nowMs);
  bool MarkEnvelopePaid(const std::string& envelopeId, std::int64_t nowMs);
  std::optional<Envelope> LastPaidEnvelope(std::int64_t userId, const std::string& gameCode);
  bool MarkEnvelopeDoubled(const std::string& envelopeId);
  EnvelopeLimits Limits(std::int64_t userId);
  // Adds a payment to the user's day, only while the day stays within `capHundredths` and, when
  // `notPaidSinceMs` is given, no envelope was paid after it; false when either rule refuses (or on failure).
  bool ChargeLimits(std::int64_t userId, std::int64_t day, std::int64_t hundredths, std::int64_t capHundredths,
                    std::optional<std::int64_t> notPaidSinceMs, std::int64_t nowMs);

  // Claims a request (user, path, signature) inside the running transaction. Nothing when it is new, the first
  // answer when it was seen; false in `ok` when the store failed. Entries older than `forgetBeforeMs`, and all
  // but the user's newest `keep`, are dropped.
  std::optional<SeenRequest> ClaimRequest(std::int64_t userId, const std::string& path, const std::string& sign,
                                          const std::string& random, std::int64_t nowMs, std::int64_t forgetBeforeMs,
                                          int keep, bool& ok);
  bool RecordAnswer(std::int64_t userId, const std::string& path, const std::string& sign, int status,
                    const std::string& answer);

  bool InsertWithdrawal(std::int64_t userId, const Withdrawal& withdrawal);
  std::vector<Withdrawal> Withdrawals(std::int64_t userId, int assetType);
  int OptionUses(std::int64_t userId, const std::string& optionId);  // withdrawals of it that did not fail
  std::vector<std::pair<std::int64_t, Withdrawal>> DueWithdrawals(std::int64_t nowMs);  // user id and withdrawal
  bool SetWithdrawalStatus(const std::string& id, int status);

  bool SetPushToken(std::int64_t userId, const std::string& token, std::int64_t nowMs);
  // The id of a device, made on first ask.
  std::optional<std::string> DeviceOdid(const std::string& device);
  bool InsertAdStat(std::int64_t userId, const std::string& gameCode, int video, int interstitial, int statType,
                    std::int64_t nowMs);

 private:
  // The push messages' queries live beside the store's own, on its connection.
  friend class PushStore;
  explicit BackendStore(const BackendLog& log) : m_log(log) {}
  bool Execute(const char* sql);
  const BackendLog& m_log;
  sqlite3* m_db = nullptr;
};
