#pragma once
// The account and withdrawal service: visitor login, balances, withdrawal options, history, withdrawals with
// their review lifecycle, and push tokens. Every request but the login needs the caller's login token and
// only ever sees the caller's own account.
#include <httplib.h>

#include <optional>
#include <utility>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"
#include "backend/BackendStore.h"
#include "backend/ServiceEnvelope.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"

class AccountService {
 public:
  AccountService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log,
                 BackendMetrics& metrics);
  void Register(httplib::Server& server);

  // Withdrawals whose review delay has passed: settled, or failed and refunded for an account the payout
  // refuses. Every instance may run this at once; each withdrawal ends once. The count it ended.
  int SettleDueWithdrawals();

 private:
  void Login(const httplib::Request& req, httplib::Response& res);
  void Account(const httplib::Request& req, httplib::Response& res);
  void WithdrawOptions(const httplib::Request& req, httplib::Response& res);
  void WithdrawHistory(const httplib::Request& req, httplib::Response& res);
  // The signed-in user and the asset-type query of a withdrawal listing; nothing once the answer is sent.
  std::optional<std::pair<StoreSession::User, WithdrawRequestModel>> OpenWithdrawQuery(const httplib::Request& req,
                                                                                     httplib::Response& res,
                                                                                     StoreSession& db);
  void Withdraw(const httplib::Request& req, httplib::Response& res);
  // Checks a withdrawal against the options and the balance and files it, inside the request's transaction.
  ServiceEnvelope::Answer FileWithdrawal(StoreSession& db, const StoreSession::User& user,
                                         const WithdrawRequestModel& request);
  void PushToken(const httplib::Request& req, httplib::Response& res);
  // Settles what is due, of one user (before they see their account) or of everyone.
  int SettleDue(StoreSession& db, std::optional<std::int64_t> userId);
  const BackendConfig::WithdrawOption* FindOption(int assetType, const std::string& paymentType,
                                                  std::int64_t amountHundredths) const;

  const BackendConfig& m_config;
  BackendStore& m_store;
  BackendClock m_clock;
  const BackendLog& m_log;
  BackendMetrics& m_metrics;
  ServiceEnvelope m_envelope;
};
