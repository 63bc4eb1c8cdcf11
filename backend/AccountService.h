#pragma once
// The account and withdrawal service: visitor login, balances, withdrawal options, history, withdrawals with
// their review lifecycle, and push tokens. Every request but the login needs the caller's login token and
// only ever sees the caller's own account.
#include <httplib.h>

#include <mutex>
#include <optional>
#include <utility>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendStore.h"
#include "backend/ServiceEnvelope.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"

class AccountService {
 public:
  AccountService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log);
  void Register(httplib::Server& server, std::mutex& mutex);

  // Settled after the review delay, or failed and refunded for an account the payout refuses.
  void SettleDueWithdrawals();

 private:
  void Login(const httplib::Request& req, httplib::Response& res);
  void Account(const httplib::Request& req, httplib::Response& res);
  void WithdrawOptions(const httplib::Request& req, httplib::Response& res);
  void WithdrawHistory(const httplib::Request& req, httplib::Response& res);
  // The signed-in user and the asset-type query of a withdrawal listing; nothing once the answer is sent.
  std::optional<std::pair<BackendStore::User, WithdrawRequestModel>> OpenWithdrawQuery(const httplib::Request& req,
                                                                                     httplib::Response& res);
  void Withdraw(const httplib::Request& req, httplib::Response& res);
  // Checks a withdrawal against the options and the balance and files it, inside the request's transaction.
  ServiceEnvelope::Answer FileWithdrawal(const BackendStore::User& user, const WithdrawRequestModel& request);
  void PushToken(const httplib::Request& req, httplib::Response& res);
  const BackendConfig::WithdrawOption* FindOption(int assetType, const std::string& paymentType,
                                                  std::int64_t amountHundredths) const;

  const BackendConfig& m_config;
  BackendStore& m_store;
  BackendClock m_clock;
  const BackendLog& m_log;
  ServiceEnvelope m_envelope;
};
