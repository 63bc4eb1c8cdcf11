#pragma once
// The game-reward service. For the red envelope it offers one envelope per user at a time (an amount drawn
// from the config), pays an offered envelope once when the game is finished and offers the next one, doubles
// the last paid envelope once, and records ad statistics. Other game codes are refused. Payments keep to
// what the game is told: no envelope sooner than normalInterval after the last, at most the daily cap a day.
#include <httplib.h>


#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendDraw.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"
#include "backend/BackendStore.h"
#include "backend/ServiceEnvelope.h"
#include "rewardsdk/wire/records/GameData.h"
#include "rewardsdk/wire/records/GameServerRequest.h"

class GameService {
 public:
  GameService(const BackendConfig& config, BackendStore& store, BackendClock clock, BackendDraw draw,
              const BackendLog& log, BackendMetrics& metrics);
  void Register(httplib::Server& server);

 private:
  enum class Action { Start, Finish, Double, Stat };
  void Handle(Action action, const httplib::Request& req, httplib::Response& res);
  // Pays the offered envelope (finish) or the last paid one again (double), within the envelope rules.
  ServiceEnvelope::Answer Pay(StoreSession& db, Action action, const StoreSession::User& user,
                              const GameServerRequest& request);
  // The amount of a new envelope, drawn between the configured bounds.
  std::int64_t NewEnvelopeHundredths() const;
  // The answer's game data: the envelope on offer (shown as 0 when today's cap cannot pay it) and the balance.
  GameData Answer(const GameServerRequest& request, const StoreSession::Envelope& offer,
                  const StoreSession::EnvelopeLimits& limits, std::int64_t cashHundredths) const;

  const BackendConfig& m_config;
  BackendStore& m_store;
  BackendClock m_clock;
  BackendDraw m_draw;
  const BackendLog& m_log;
  BackendMetrics& m_metrics;
  ServiceEnvelope m_envelope;
};
