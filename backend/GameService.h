#pragma once
// The game-reward service. For the red envelope it offers one envelope per user at a time (an amount drawn
// from the config), pays an offered envelope once when the game is finished and offers the next one, doubles
// the last paid envelope once, and records ad statistics. Other game codes are refused.
#include <httplib.h>

#include <mutex>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendStore.h"
#include "backend/ServiceEnvelope.h"
#include "rewardsdk/wire/records/GameData.h"
#include "rewardsdk/wire/records/GameServerRequest.h"

class GameService {
 public:
  GameService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log);
  void Register(httplib::Server& server, std::mutex& mutex);

 private:
  enum class Action { Start, Finish, Double, Stat };
  void Handle(Action action, const httplib::Request& req, httplib::Response& res);
  std::optional<BackendStore::Envelope> OfferedEnvelope(std::int64_t userId);
  GameData Answer(std::int64_t userId, const GameServerRequest& request, const BackendStore::Envelope& offer) const;

  const BackendConfig& m_config;
  BackendStore& m_store;
  BackendClock m_clock;
  const BackendLog& m_log;
  ServiceEnvelope m_envelope;
};
