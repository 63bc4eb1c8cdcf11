/*
 * Talks to the account service: the public calls fill a request record, pass it to StartRequest
 * with a path and reshape the answer for the caller's callback. Encrypt and Decrypt supply the AES
 * step on the way out and back. Login stores the static token, which RequestFlight puts into later
 * requests that bring no Authorization of their own, so it comes before calls that need a
 * signed-in user. Init copies device facts into the headers once, so the delegate has to be set
 * beforehand for them to be real values.
 */
#include "rewardsdk/net/VornNet.h"

#include <ctime>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTBackendHost.h"
#include "rewardsdk/wire/records/AccountResponse.h"
#include "rewardsdk/wire/records/AssetsRequestModel.h"
#include "rewardsdk/wire/records/LoginRequestModel.h"
#include "rewardsdk/wire/records/LoginResponse.h"
#include "rewardsdk/wire/records/WithdrawHistoryResponseModel.h"
#include "rewardsdk/wire/records/WithdrawLimitResponseModel.h"
#include "rewardsdk/wire/records/PushMessagesRequestModel.h"
#include "rewardsdk/wire/records/PushMessagesResponse.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"
#include "rewardsdk/wire/records/WithdrawResponseModel.h"

namespace {

const ZTConfig& Config() {
  static const ZTConfig empty;
  const ZTConfig* config = ZTConfig::Instance();
  return config ? *config : empty;
}

// The offset in force now, daylight saving included: 19800 seconds give 330 minutes.
int LocalUtcOffsetMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

// RFC 3986 unreserved characters stay; everything else becomes %XX.
std::string PercentEncode(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte above 0x7F held in a signed char would give a negative index into
  // kDigits.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high half comes first: ':' is 0x3A and becomes "%3A".
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace

DeviceInfo VornNet::CurrentDeviceInfo() const { return m_delegate ? m_delegate->GetDeviceInfo() : DeviceInfo{}; }

void VornNet::Init() {
  const DeviceInfo info = CurrentDeviceInfo();
  HeaderDict["Content-Type"] = "application/json";
  HeaderDict["productversionname"] = DeviceUtil::VersionName();
  HeaderDict["productversioncode"] = info.versionCode;
  if (DeviceUtil::Platform() == RuntimePlatform::Android) {
    HeaderDict["gaid"] = info.gaid;
    HeaderDict["aid"] = info.aid;
  } else {
    // Desktop takes this branch too.
    HeaderDict["idfa"] = info.uuid;
  }
}

// A null result makes RequestFlight fail the request instead of sending it.
std::optional<std::string> VornNet::Encrypt(const std::string& input) {
  return AESUtil::Encrypt(input, Config().PPPPP, Config().VVVVV);
}

std::optional<std::string> VornNet::Decrypt(const std::string& input) {
  // A JSON object starts with a brace, which is outside the Base64 alphabet, so it passes through;
  // Base64 text that AES cannot decipher yields null.
  if (!StringCategory::IsBase64String(input)) return input;
  return AESUtil::Decrypt(input, Config().PPPPP, Config().VVVVV);
}

std::string VornNet::GetUrl() { return ZTBackendHost::ResolveUrl(Config().vornUrl); }

std::string VornNet::FormatTimezone(int offsetMinutes) {
  const char sign = offsetMinutes < 0 ? '-' : '+';
  // The sign is split off because / and % would make both parts negative: -210 becomes 210, then 3
  // and 30, so "GMT-03:30". Zero gives "GMT+00:00".
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[16] = {};
  std::snprintf(text, sizeof text, "GMT%c%02d:%02d", sign, magnitude / 60, magnitude % 60);
  return text;
}

std::string VornNet::VisitorId() {
  // Written on the first call and read back from then on, so the id stays the same as long as the
  // preferences last.
  if (!engine::Prefs::HasKey(RANDOM_USER)) engine::Prefs::SetString(RANDOM_USER, SecureRandom::HexDigits(16) + "abcd");
  return engine::Prefs::GetString(RANDOM_USER);
}

void VornNet::Login(NetDelegate::LoginComplete loginComplete) {
  const DeviceInfo info = CurrentDeviceInfo();
  LoginRequestModel request;
  request.appkey = Config().appKey;
  // Each platform fills just its own identifiers; desktop sends the stored visitor id with "cdef"
  // added in the idfa field.
  switch (DeviceUtil::Platform()) {
    case RuntimePlatform::Android:
      request.aid = info.aid;
      request.gaid = info.gaid;
      break;
    case RuntimePlatform::IPhone: request.idfa = info.uuid; break;
    case RuntimePlatform::Desktop: request.idfa = VisitorId() + "cdef"; break;
  }
  request.timezone = FormatTimezone(LocalUtcOffsetMinutes());
  request.country = info.country;
  StartRequest<LoginResponse>(request, API_LOGIN, [loginComplete](bool success, LoginResponse& response) {
    if (success && response.data) {
      // Stored before the callback runs, so requests started from it already carry the token.
      token = response.data->token;
      // The answer has uk beside userInfo, while the callback receives userInfo alone, so it is
      // copied in.
      if (response.data->userInfo) response.data->userInfo->uk = response.data->uk;
    }
    // A successful answer without a user record is no login the SDK can go on with.
    if (success && !(response.data && response.data->userInfo)) {
      engine::log::Error("visitor login answered without a user record");
      success = false;
    }
    // On success a user record is certain to be present; on failure it may be null.
    if (loginComplete) loginComplete(success, response.data ? response.data->userInfo : std::nullopt);
  });
}

void VornNet::FetchBalance(NetDelegate::FetchBalanceComplete fetchBalanceComplete) {
  AssetsRequestModel request;
  request.currencies = "";
  StartRequest<AccountResponse>(
      request, API_ACCOUNT,
      [fetchBalanceComplete](bool success, AccountResponse& response) {
        if (!fetchBalanceComplete) return;
        if (!success) {
          fetchBalanceComplete(false, std::nullopt);
          return;
        }
        // Success without data gives an empty list; null is kept for failure.
        std::vector<BalanceInfo> balances;
        if (response.data)
          for (const AssetsData& asset : response.data->list)
            balances.push_back(BalanceInfo{asset.assetType, asset.currencyCode, asset.amount});
        fetchBalanceComplete(true, balances);
      },
      METHOD_GET);
}

// The record type is shared with the other withdrawal calls; here only assetType is set. A
// successful answer may lack data, so the callback can get true with null and has to test both.
void VornNet::FetchWithdrawList(int type, NetDelegate::FetchWithdrawListComplete callback) {
  WithdrawRequestModel request;
  request.assetType = type;
  StartRequest<WithdrawLimitResponseModel>(
      request, API_WITHDRAW_LIST,
      [callback](bool success, WithdrawLimitResponseModel& response) {
        if (callback) callback(success, response.data);
      },
      METHOD_GET);
}

void VornNet::FetchWithdrawHistory(int type, NetDelegate::FetchWithdrawHistoryComplete callback) {
  WithdrawRequestModel request;
  request.assetType = type;
  StartRequest<WithdrawHistoryResponseModel>(
      request, API_WITHDRAW_HISTORY,
      [callback](bool success, WithdrawHistoryResponseModel& response) {
        if (!callback) return;
        // Total and list are passed as null together when the answer has no data, even on success.
        if (!response.data) callback(success, std::nullopt, std::nullopt);
        else callback(success, response.data->total, response.data->list);
      },
      METHOD_GET);
}

void VornNet::RequestWithdraw(int type, const std::string& code, const std::string& email, float amount,
                              NetDelegate::FetchWithdrawCallback callback) {
  WithdrawRequestModel request;
  request.assetType = type;
  request.paymentTypeCode = code;
  request.paymentAccount = email;
  request.paymentAmount = amount;
  // Unlike the two withdrawal queries, this leaves the method at StartRequest's default, and its
  // path has no "cdata=" to append a query to.
  StartRequest<WithdrawResponseModel>(request, API_WITHDRAW, [callback](bool success, WithdrawResponseModel& response) {
    if (callback) callback(success, response.data);
  });
}

void VornNet::UpdateFirebaseToken(const std::string& firebaseToken) {
  // Percent-encoded so that a token can never add query parameters of its own.
  StartRequest<BaseResponse>(nullptr, std::string(API_FIREBASE_TOKEN) + PercentEncode(firebaseToken) + "&tmp=",
                             RequestComplete<BaseResponse>(), METHOD_GET);
}

void VornNet::FetchPushMessages(const std::string& pushToken, const std::vector<std::string>& topics,
                                NetDelegate::FetchPushMessagesComplete callback) {
  PushMessagesRequestModel request;
  request.gfbtoken = pushToken;
  std::string joined;
  // The comma goes before a topic once something is joined: "a" and "b" give "a,b", and no topics
  // give an empty text.
  for (const std::string& topic : topics) joined += (joined.empty() ? "" : ",") + topic;
  request.topics = joined;
  StartRequest<PushMessagesResponse>(
      request, API_PUSH_MESSAGES,
      [callback](bool success, PushMessagesResponse& response) {
        // Data is passed on only with success, so a failed answer that carries messages still
        // yields null.
        if (callback) callback(success, success ? response.data : std::nullopt);
      },
      METHOD_GET);
}
