#pragma once
// The strategy service: strategies by business code and channel on two paths ("expt" experiments and the
// "met" fallback), and device ids. Requests are plain JSON envelopes authenticated by the app's Basic
// credential, whose data record is DES-enciphered and signed; answers carry DES-enciphered, signed data.
#include <httplib.h>

#include <optional>
#include <string>

#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"
#include "backend/BackendStore.h"
#include "rewardsdk/wire/records/StrategyDataBody.h"

class StrategyService {
 public:
  StrategyService(const BackendConfig& config, BackendStore& store, const BackendLog& log, BackendMetrics& metrics);
  void Register(httplib::Server& server);

 private:
  void Strategies(const std::string& source, const httplib::Request& req, httplib::Response& res);
  void Odid(const httplib::Request& req, httplib::Response& res);
  // The deciphered data record of an authentic request; otherwise the refusal is written to `res`.
  std::optional<StrategyDataBody> Open(const httplib::Request& req, httplib::Response& res) const;
  std::string Sign(const std::string& data) const;

  const BackendConfig& m_config;
  BackendStore& m_store;
  const BackendLog& m_log;
  BackendMetrics& m_metrics;
  std::string m_credential;
  std::string m_desKey;
};
