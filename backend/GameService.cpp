#include "backend/GameService.h"

#include <cmath>

#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/wire/records/GameServerResponse.h"

namespace {

constexpr const char* kRedEnvelope = "GameRedEnvelope";
constexpr int kCash = 8;

float Amount(std::int64_t hundredths) { return static_cast<float>(static_cast<double>(hundredths) / 100.0); }

GameAward Award(const BackendStore::Envelope& envelope) {
  GameAward award;
  award.awardType = kCash;
  award.currency = "USD";
  award.amount = Amount(envelope.hundredths);
  award.id = envelope.id;
  award.hit = true;
  return award;
}

}  // namespace

GameService::GameService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log)
    : m_config(config), m_store(store), m_clock(std::move(clock)), m_log(log), m_envelope(config, log) {}

void GameService::Register(httplib::Server& server, std::mutex& mutex) {
  auto bind = [this, &mutex](Action action) {
    return ServiceEnvelope::Serialised(mutex, [this, action](const httplib::Request& q, httplib::Response& s) {
      Handle(action, q, s);
    });
  };
  server.Post("/api/v1/game/start", bind(Action::Start));
  server.Post("/api/v1/game/finished", bind(Action::Finish));
  server.Post("/api/v1/game/doubled", bind(Action::Double));
  server.Post("/api/v1/stat", bind(Action::Stat));
}

std::optional<BackendStore::Envelope> GameService::OfferedEnvelope(std::int64_t userId) {
  if (auto open = m_store.OpenEnvelope(userId, kRedEnvelope)) return open;
  const std::int64_t low = std::llround(m_config.envelopes.minAmount * 100.0);
  const std::int64_t high = std::llround(m_config.envelopes.maxAmount * 100.0);
  const std::int64_t amount = low + SecureRandom::Below(static_cast<std::uint32_t>(high - low + 1));
  return m_store.CreateEnvelope(userId, kRedEnvelope, amount, m_clock());
}

GameData GameService::Answer(std::int64_t userId, const GameServerRequest& request,
                             const BackendStore::Envelope& offer) const {
  GameData data;
  data.versionId = "1";
  GameServerAds& ads = data.ads.emplace();
  ads.cache = GameAdData{request.cachedVideo > 0, request.cachedInterstitial > 0, request.cachedNative > 0};
  ads.expect.video = m_config.envelopes.requireVideo;
  // Asking for a video the device has not loaded would leave the box closed for good.
  ads.actual.video = m_config.envelopes.requireVideo && request.cachedVideo > 0;
  GameRedEnvelope envelope;
  envelope.award = Award(offer);
  envelope.normalInterval = m_config.envelopes.normalInterval;
  envelope.unclaimedInterval = m_config.envelopes.unclaimedInterval;
  envelope.isNew = true;
  data.extensions.emplace().GameRedEnvelope = envelope;
  GameAward balance;
  balance.awardType = kCash;
  balance.currency = "USD";
  balance.amount = Amount(m_store.Balance(userId, kCash));
  data.balances.push_back(balance);
  return data;
}

void GameService::Handle(Action action, const httplib::Request& req, httplib::Response& res) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return;
  const auto user = m_envelope.Authorise(req, res, m_store);
  if (!user) return;
  GameServerRequest request;
  if (!WireJson::Parse(*plain, request)) return m_envelope.Refuse(res, 400, 400, "malformed game request");

  if (action == Action::Stat) {
    const GameServerAdStat stat = request.stat.value_or(GameServerAdStat{});
    if (!m_store.InsertAdStat(user->id, request.gameCode, stat.video, stat.interstitial, stat.statType, m_clock()))
      return m_envelope.Refuse(res, 500, 500, "not recorded");
    BaseResponse response;
    response.msg = "success";
    return m_envelope.Reply(res, response);
  }
  if (request.gameCode != kRedEnvelope) return m_envelope.Refuse(res, 200, 1004, "game not offered");

  GameServerResponse response;
  response.msg = "success";
  if (action == Action::Start) {
    const auto offer = OfferedEnvelope(user->id);
    if (!offer) return m_envelope.Refuse(res, 500, 500, "no envelope");
    response.data = Answer(user->id, request, *offer);
    return m_envelope.Reply(res, response);
  }

  if (!m_store.Begin()) return m_envelope.Refuse(res, 500, 500, "not booked");
  std::optional<BackendStore::Envelope> paid;
  if (action == Action::Finish) {
    paid = m_store.OpenEnvelope(user->id, kRedEnvelope);
    if (!paid) {
      m_store.Rollback();
      return m_envelope.Refuse(res, 200, 1003, "no envelope offered");
    }
    if (!m_store.MarkEnvelopePaid(paid->id, m_clock()) || !m_store.AddBalance(user->id, kCash, paid->hundredths)) {
      m_store.Rollback();
      return m_envelope.Refuse(res, 500, 500, "not booked");
    }
  } else {
    paid = m_store.LastPaidEnvelope(user->id, kRedEnvelope);
    if (!paid || paid->doubled) {
      m_store.Rollback();
      return m_envelope.Refuse(res, 200, 1007, "nothing to double");
    }
    if (!m_store.MarkEnvelopeDoubled(paid->id) || !m_store.AddBalance(user->id, kCash, paid->hundredths)) {
      m_store.Rollback();
      return m_envelope.Refuse(res, 500, 500, "not booked");
    }
  }
  const auto next = OfferedEnvelope(user->id);
  if (!next || !m_store.Commit()) {
    m_store.Rollback();
    return m_envelope.Refuse(res, 500, 500, "not booked");
  }
  response.data = Answer(user->id, request, *next);
  response.data->awards.push_back(Award(*paid));
  response.data->doubled = action == Action::Double;
  m_log.Info("visitor {} was paid envelope {}{}", user->uid, paid->id,
                    action == Action::Double ? " again (doubled)" : "");
  m_envelope.Reply(res, response);
}
