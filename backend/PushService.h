#pragma once
// The push inbox that the game's push-messaging stand-in polls: a device asks with its login token (like
// every account request) and its push token, and is handed the messages for its user and for the topics it
// names that it has not been handed before. The push token must be the one the user uploaded; a device
// sees nothing of another user's messages.
#include <httplib.h>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"
#include "backend/BackendStore.h"
#include "backend/ServiceEnvelope.h"

class PushService {
 public:
  static constexpr const char* kPath = "/api/v1/fb/messages";
  static constexpr int kMaxTopics = 16;
  static constexpr int kMaxPerAsk = 50;
  static constexpr std::int64_t kKeepMs = 28LL * 86'400'000;  // messages older than four weeks are not handed out

  PushService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log,
              BackendMetrics& metrics);
  void Register(httplib::Server& server);

 private:
  void Messages(const httplib::Request& req, httplib::Response& res);

  BackendStore& m_store;
  BackendClock m_clock;
  const BackendLog& m_log;
  BackendMetrics& m_metrics;
  ServiceEnvelope m_envelope;
};
