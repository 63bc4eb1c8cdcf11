#pragma once
// Client of the strategy service: server-side strategies by business code (the "expt" path, then the "met"
// path as fallback) and the device id ODID. Requests are plain JSON envelopes whose data record is
// DES-enciphered under a key derived from the application secret, authenticated with HTTP Basic.
#include <optional>
#include <string>

#include "rewardsdk/net/NetDelegate.h"
#include "rewardsdk/net/StrategyNetDelegate.h"
#include "rewardsdk/wire/TextMap.h"
#include "rewardsdk/net/ZTRequestMgr.h"
#include "rewardsdk/wire/records/StrategyBody.h"
#include "rewardsdk/wire/records/StrategyDataBody.h"

class StrategyNet : public ZTRequestMgr<StrategyNet> {
 public:
  static inline std::string ODID;  // empty until known; read for the "odid" header
  static constexpr const char* API_MET = "/gateway/open/api/v1/ab/met";
  static constexpr const char* API_EXPT = "/gateway/open/api/v1/ab/expt";
  static constexpr const char* API_ODID = "/gateway/open/api/v1/user/odid";
  static constexpr const char* ODID_KEY = "DUZUR_ODID_CACHE";

  std::string ppppp;                              // DES key of the data records, set by Init
  std::optional<StrategyDataBody> strategyBody;   // built on first use, then reused

  // Null, after the error line "请先设置 StrategyNet.strategyDelegate", while unset.
  StrategyNetDelegate* strategyDelegate() const;
  void SetStrategyDelegate(StrategyNetDelegate* d) { m_delegate = d; }

  void Init() override;
  std::optional<std::string> Encrypt(const std::string& input) override { return input; }
  std::optional<std::string> Decrypt(const std::string& input) override { return input; }
  std::string GetUrl() override;

  void FetchStrategy(const std::string& businessCode, const std::optional<TextMap>& bizData,
                     NetDelegate::FetchStrategyComplete fetchStrategyComplete);
  void FetchODID(NetDelegate::FetchODIDComplete fetchODIDComplete);
  StrategyDataBody CreateBody();

  // The operating-system description as sent: its first 30 characters when it has 32 or more, else all but
  // its last character.
  static std::string CutOsVersion(const std::string& description);

 private:
  DeviceInfo CurrentDeviceInfo() const;
  std::optional<StrategyBody> BuildEnvelope(const char* logPrefix);
  void PostStrategy(const char* api, StrategyBody envelope, NetDelegate::FetchStrategyComplete callback);
  StrategyNetDelegate* m_delegate = nullptr;
};
