/*
 * Asks the strategy service for strategies and for the device id, with the enciphered part inside
 * otherwise plain JSON. One record, strategyBody, is built on first use and shared by both kinds
 * of request; BuildEnvelope enciphers it under ppppp and signs it, and the callbacks decipher the
 * answer's data with the same key, so Init must run before the first fetch. A device id found in
 * the preferences is used without a request, while strategies are requested anew on each call.
 */
#include "rewardsdk/net/StrategyNet.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/net/CredentialMask.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTBackendHost.h"
#include "rewardsdk/wire/records/ODIDData.h"
#include "rewardsdk/wire/records/ODIDResponse.h"
#include "rewardsdk/wire/records/StrategyListData.h"
#include "rewardsdk/wire/records/StrategyResponse.h"

namespace {

// Without settings the callers read default values instead of going through a null pointer. The
// lookup is repeated on each call, so settings that appear later are picked up.
const ZTConfig& Config() {
  static const ZTConfig empty;
  const ZTConfig* config = ZTConfig::Instance();
  return config ? *config : empty;
}

const char* FlagText(bool flag) { return flag ? "True" : "False"; }

// Quotes around a value and backslashes inside it are transport artefacts of the service.
void CleanValue(std::string& value) {
  // Inner quotes stay: "{\"k\":1}" first loses the pair around it and then, in the last step, its
  // backslashes, which leaves {"k":1}. A text of nothing but quotes becomes empty.
  const size_t first = value.find_first_not_of('"');
  if (first == std::string::npos) {
    value.clear();
  } else {
    value = value.substr(first, value.find_last_not_of('"') - first + 1);
  }
  value.erase(std::remove(value.begin(), value.end(), '\\'), value.end());
}

}  // namespace

StrategyNetDelegate* StrategyNet::strategyDelegate() const {
  if (!m_delegate) engine::log::Error("请先设置 StrategyNet.strategyDelegate");
  return m_delegate;
}

DeviceInfo StrategyNet::CurrentDeviceInfo() const {
  StrategyNetDelegate* d = strategyDelegate();
  return d ? d->GetDeviceInfo() : DeviceInfo{};
}

void StrategyNet::Init() {
  const ZTConfig& config = Config();
  const std::string credential = "Basic " + Base64::Encode(config.appKey + ":" + config.appToken);
  // DES takes an eight-byte key, hence the first 8 hex digits. The key is derived here once, so
  // settings changed later need another Init.
  ppppp = DESUtil::Md5Hex(config.appToken + DESUtil::Md5Hex(config.strategyKeySalt)).substr(0, 8);
  HeaderDict["Content-Type"] = "application/json";
  // Being non-empty, this keeps RequestFlight from putting the login token in its place.
  HeaderDict["Authorization"] = credential;
}

std::string StrategyNet::GetUrl() { return ZTBackendHost::ResolveUrl(Config().strategyUrl); }

// Sizes are in bytes: 40 gives 30, 31 gives 30 and 10 gives 9. Empty text is returned as it is,
// because size() - 1 would wrap around.
std::string StrategyNet::CutOsVersion(const std::string& description) {
  if (description.size() >= 32) return description.substr(0, 30);
  return description.empty() ? description : description.substr(0, description.size() - 1);
}

// A snapshot of the device; google_id and business_codes are left to the fetch methods. Anything
// but Android counts as platform "2" and identifies itself by uuid.
StrategyDataBody StrategyNet::CreateBody() {
  const DeviceInfo info = CurrentDeviceInfo();
  const bool android = DeviceUtil::Platform() == RuntimePlatform::Android;
  StrategyNetDelegate* d = strategyDelegate();
  StrategyDataBody body;
  body.server_flag = "0";
  body.app_secret = Config().appToken;
  if (android) body.android_id = info.aid;
  else body.idfa_id = info.uuid;
  body.channel_code = info.channel;
  if (d) body.sdk_version_name = d->GetSDKVersion();
  body.country_code_client = info.country;
  body.country = info.country;
  body.model = DeviceUtil::DeviceModel();
  body.os_version_name = CutOsVersion(DeviceUtil::OperatingSystem());
  body.product_version_code = std::to_string(DeviceUtil::GetVersionCode());
  body.product_version_name = DeviceUtil::VersionName();
  body.platform = android ? "1" : "2";
  body.biz_action["productversioncode"] = std::to_string(DeviceUtil::GetVersionCode());
  body.biz_action["productversionname"] = DeviceUtil::VersionName();
  body.biz_action["is_vpn"] = FlagText(info.is_vpn);
  body.biz_action["is_root"] = FlagText(info.is_root);
  body.biz_action["is_agency"] = FlagText(info.is_agency);
  body.biz_action["is_debug"] = FlagText(info.is_debug);
  body.biz_action["white_list"] = android ? info.gaid : info.uuid;
  return body;
}

// strategyBody must already be set, as both fetch methods see to; null means the record could not
// be enciphered.
std::optional<StrategyBody> StrategyNet::BuildEnvelope(const char* logPrefix) {
  const std::string plain = WireJson::Dump(*strategyBody);
  engine::log::Info("{}{}", logPrefix, CredentialMask::Blank(plain));
  auto data = DESUtil::Encrypt(plain, ppppp);
  if (!data) return std::nullopt;
  StrategyBody envelope;
  envelope.app_key = Config().appKey;
  envelope.handle_type = 3;
  envelope.data = std::move(*data);
  // The signature covers the ciphertext, so data has to be in place first.
  envelope.sign = DESUtil::Md5Hex(envelope.data + DESUtil::Md5Hex(Config().appToken));
  return envelope;
}

void StrategyNet::FetchStrategy(const std::string& businessCode, const std::optional<TextMap>& bizData,
                                NetDelegate::FetchStrategyComplete fetchStrategyComplete) {
  if (!strategyBody) strategyBody = CreateBody();
  const DeviceInfo info = CurrentDeviceInfo();
  // The record outlives this call, so facts that may have changed since it was built are
  // refreshed.
  strategyBody->channel_code = info.channel;
  strategyBody->google_id = info.gaid;
  strategyBody->business_codes = businessCode;
  // These entries overwrite equal keys and stay in the shared record, so later requests carry them
  // too.
  if (bizData)
    for (const auto& [key, value] : *bizData) strategyBody->biz_action[key] = value;
  auto envelope = BuildEnvelope("请求策略：");
  if (!envelope) {
    engine::log::Error("strategy request {} not sent: the data record cannot be enciphered", businessCode);
    if (fetchStrategyComplete) fetchStrategyComplete(false, std::nullopt);
    return;
  }
  PostStrategy(API_EXPT, std::move(*envelope), std::move(fetchStrategyComplete));
}

// Tries API_EXPT, then API_MET, with the same envelope; the callback keeps a copy so that nothing
// is enciphered again. The second call has isExpt false, so there is no third.
void StrategyNet::PostStrategy(const char* api, StrategyBody envelope, NetDelegate::FetchStrategyComplete callback) {
  const bool isExpt = std::string(api) == API_EXPT;
  StartRequest<StrategyResponse>(envelope, api, [this, api, isExpt, envelope, callback](bool success,
                                                                                         StrategyResponse& response) {
    if (success && response.data && response.data->data) {
      auto plain = DESUtil::Decrypt(*response.data->data, ppppp);
      StrategyListData list;
      std::string reason;
      if (plain && WireJson::Parse(*plain, list, &reason)) {
        engine::log::Info("获取策略：{}", CredentialMask::ForLog(*plain));
        for (StrategyItem& item : list.items)
          for (StrategyVar& variable : item.variables) CleanValue(variable.var_value);
        // An empty list still counts as an answer and does not lead to the fallback.
        if (callback) callback(true, list.items);
        return;
      }
      engine::log::Error("{} strategy data cannot be read: {}", api,
                         plain ? engine::log::Excerpt(reason) : "not DES ciphertext");
    } else if (success) {
      engine::log::Error("{} 策略未配置", api);
    }
    // Reached after a failed request, missing data and unreadable data alike; the caller hears of
    // failure only once API_MET has failed as well.
    if (isExpt) PostStrategy(API_MET, envelope, callback);
    else if (callback) callback(false, std::nullopt);
  });
}

void StrategyNet::FetchODID(NetDelegate::FetchODIDComplete fetchODIDComplete) {
  // With a stored id the callback runs before this method returns.
  if (engine::Prefs::HasKey(ODID_KEY)) {
    const std::string cached = engine::Prefs::GetString(ODID_KEY);
    if (fetchODIDComplete) fetchODIDComplete(true, cached);
    ODID = cached;
    return;
  }
  if (!strategyBody) strategyBody = CreateBody();
  strategyBody->google_id = CurrentDeviceInfo().gaid;
  auto envelope = BuildEnvelope("请求ODID：");
  if (!envelope) {
    engine::log::Error("device id request not sent: the data record cannot be enciphered");
    if (fetchODIDComplete) fetchODIDComplete(false, std::nullopt);
    return;
  }
  StartRequest<ODIDResponse>(*envelope, API_ODID, [this, fetchODIDComplete](bool success, ODIDResponse& response) {
    if (success && response.data) {
      auto plain = DESUtil::Decrypt(*response.data, ppppp);
      ODIDData data;
      std::string reason;
      // An empty id would be cached for good; it counts as no answer.
      if (plain && WireJson::Parse(*plain, data, &reason) && !data.odid.empty()) {
        // Set before the callback runs, so that requests started from there already carry the id
        // in their "odid" header.
        ODID = data.odid;
        if (fetchODIDComplete) fetchODIDComplete(true, data.odid);
        engine::Prefs::SetString(ODID_KEY, data.odid);
        return;
      }
      // An empty reason after successful deciphering is taken to mean that the text parsed and the
      // id itself was empty.
      engine::log::Error("{} device id cannot be read: {}", API_ODID,
                         !plain ? "not DES ciphertext" : reason.empty() ? "empty odid" : engine::log::Excerpt(reason));
    }
    if (fetchODIDComplete) fetchODIDComplete(false, std::nullopt);
  });
}
