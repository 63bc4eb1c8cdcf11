#pragma once
// Client of the account service: visitor login (and the login token that authorises the account and
// game-reward requests), balances, withdrawal options, history, withdrawals and the push token.
// Queries and bodies are AES-enciphered under the settings PPPPP (key) and VVVVV (IV).
#include <string>
#include <vector>

#include "rewardsdk/net/NetDelegate.h"
#include "rewardsdk/net/VornNetDelegate.h"
#include "rewardsdk/net/ZTRequestMgr.h"

class VornNet : public ZTRequestMgr<VornNet> {
 public:
  static inline std::string token;  // empty until a login succeeds; memory only
  static constexpr const char* RANDOM_USER = "VORN_RANDOM_USER";
  static constexpr const char* API_LOGIN = "/api/v1/login/visitor_lf";
  static constexpr const char* API_ACCOUNT = "/api/v1/account?cdata=";
  static constexpr const char* API_WITHDRAW_LIST = "/api/v1/withdrawals/amountType?cdata=";
  static constexpr const char* API_WITHDRAW_HISTORY = "/api/v1/withdrawals?cdata=";
  static constexpr const char* API_WITHDRAW = "/api/v1/withdrawal";
  static constexpr const char* API_FIREBASE_TOKEN = "/api/v1/fb/flash?gfbtoken=";
  static constexpr const char* API_PUSH_MESSAGES = "/api/v1/fb/messages?cdata=";

  // The SDK's start-up sets it; it sits on the same scene object as the clients.
  VornNetDelegate* vornNetDelegate() const { return m_delegate; }
  void SetVornNetDelegate(VornNetDelegate* d) { m_delegate = d; }

  void Init() override;
  std::optional<std::string> Encrypt(const std::string& input) override;
  // Plain JSON answers are accepted as they are.
  std::optional<std::string> Decrypt(const std::string& input) override;
  std::string GetUrl() override;

  void Login(NetDelegate::LoginComplete loginComplete);
  void FetchBalance(NetDelegate::FetchBalanceComplete fetchBalanceComplete);
  void FetchWithdrawList(int type, NetDelegate::FetchWithdrawListComplete callback);
  void FetchWithdrawHistory(int type, NetDelegate::FetchWithdrawHistoryComplete callback);
  void RequestWithdraw(int type, const std::string& code, const std::string& email, float amount,
                       NetDelegate::FetchWithdrawCallback callback);
  void UpdateFirebaseToken(const std::string& firebaseToken);
  // The push inbox: messages for this user and `topics` not handed out before. The token travels inside the
  // enciphered record, never in the address.
  void FetchPushMessages(const std::string& pushToken, const std::vector<std::string>& topics,
                         NetDelegate::FetchPushMessagesComplete callback);

  // "GMT" with the sign, two-digit hours, ":" and two-digit minutes of an offset from UTC.
  static std::string FormatTimezone(int offsetMinutes);
  // The desktop visitor id: 128 random bits as hex digits followed by "abcd", stored once under RANDOM_USER.
  static std::string VisitorId();

 private:
  DeviceInfo CurrentDeviceInfo() const;
  VornNetDelegate* m_delegate = nullptr;
};
