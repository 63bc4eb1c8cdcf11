#pragma once
// The operator's commands of mosaic-backend admin: users, one user, withdrawals, settling or failing a
// withdrawal by hand, crediting a user. Each prints a table, or JSON; every change goes into the audit table
// with who ran it, from which host, when and what changed, in the same transaction as the change.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/BackendClock.h"
#include "backend/BackendStore.h"

class BackendAdmin {
 public:
  struct Operator {
    std::string name;
    std::string host;
  };
  // What a command printed, and the program's exit code: 0 done, 1 refused or not found, 2 bad arguments.
  struct Outcome {
    int exitCode = 0;
    std::string text;
  };

  // The person at the keyboard (the sudo caller when run through sudo) and this machine's name.
  static Operator CurrentOperator();
  // A status by name ("review", "settled", "failed") or number; nothing for anything else.
  static std::optional<int> ParseStatus(const std::string& text);

  BackendAdmin(BackendStore& store, Operator who, bool json, BackendClock clock = SystemMilliseconds)
      : m_store(store), m_operator(std::move(who)), m_json(json), m_clock(std::move(clock)) {}

  Outcome Users(int limit);
  Outcome User(const std::string& uid);
  Outcome Withdrawals(std::optional<int> status, int limit);
  Outcome Settle(const std::string& withdrawalId) { return End(withdrawalId, 3); }
  Outcome Fail(const std::string& withdrawalId) { return End(withdrawalId, 2); }
  // Adds dollars (cash, asset type 8) to a user's balance; a negative amount takes them, never below 0.
  Outcome Credit(const std::string& uid, double dollars);
  Outcome AuditLog(int limit);

 private:
  Outcome End(const std::string& withdrawalId, int status);
  Outcome Refused(const std::string& message) const;

  BackendStore& m_store;
  Operator m_operator;
  bool m_json;
  BackendClock m_clock;
};
