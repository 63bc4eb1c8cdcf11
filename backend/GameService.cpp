#include "backend/GameService.h"

#include <algorithm>
#include <cmath>

#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/wire/records/GameServerResponse.h"

namespace {

constexpr const char* kRedEnvelope = "GameRedEnvelope";
constexpr int kCash = 8;
constexpr int kTooSoon = 1008;
constexpr int kDailyCap = 1009;
constexpr std::int64_t kDayMs = 86'400'000;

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
    : m_config(config), m_store(store), m_clock(clock), m_log(log), m_envelope(config, clock, log) {}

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
  // An envelope today's cap cannot pay shows as 0: the game then offers no box and asks again later.
  const BackendStore::EnvelopeLimits limits = m_store.Limits(userId);
  const std::int64_t paidToday = limits.day == m_clock() / kDayMs ? limits.dayHundredths : 0;
  if (paidToday + offer.hundredths > std::llround(m_config.envelopes.dailyCap * 100.0)) envelope.award.amount = 0.0f;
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

  if (action == Action::Start) {
    const auto offer = OfferedEnvelope(user->id);
    if (!offer) return m_envelope.Refuse(res, 500, 500, "no envelope");
    GameServerResponse response;
    response.msg = "success";
    response.data = Answer(user->id, request, *offer);
    return m_envelope.Reply(res, response);
  }
  m_envelope.Once(m_store, *user, req, request.random, res, [&] { return Pay(action, *user, request); });
}

ServiceEnvelope::Answer GameService::Pay(Action action, const BackendStore::User& user,
                                         const GameServerRequest& request) {
  const std::int64_t now = m_clock();
  const std::int64_t day = now / kDayMs;
  const std::int64_t cap = std::llround(m_config.envelopes.dailyCap * 100.0);
  const BackendStore::EnvelopeLimits limits = m_store.Limits(user.id);
  const std::int64_t paidToday = limits.day == day ? limits.dayHundredths : 0;

  std::optional<BackendStore::Envelope> paid;
  std::optional<std::int64_t> notPaidSince;
  if (action == Action::Finish) {
    paid = m_store.OpenEnvelope(user.id, kRedEnvelope);
    if (!paid) return ServiceEnvelope::Refusal(200, 1003, "no envelope offered");
    // The game waits normalInterval after a paid box before it offers the next; the server holds it to that.
    const std::int64_t gapMs = std::llround(
        std::max(0.0, m_config.envelopes.normalInterval - m_config.envelopes.intervalTolerance) * 1000.0);
    notPaidSince = now - gapMs;
    if (limits.lastPaidMs && *limits.lastPaidMs > *notPaidSince) {
      m_log.Info("envelope of visitor {} refused: too soon after the last one", user.uid);
      return ServiceEnvelope::Refusal(200, kTooSoon, "too soon for the next envelope");
    }
  } else {
    paid = m_store.LastPaidEnvelope(user.id, kRedEnvelope);
    if (!paid || paid->doubled) return ServiceEnvelope::Refusal(200, 1007, "nothing to double");
  }
  if (paidToday + paid->hundredths > cap) {
    m_log.Info("envelope of visitor {} refused: daily cap reached", user.uid);
    return ServiceEnvelope::Refusal(200, kDailyCap, "daily envelope cap reached");
  }
  // The checks above give the reason; this one statement is what holds when requests race.
  if (!m_store.ChargeLimits(user.id, day, paid->hundredths, cap, notPaidSince, now)) {
    m_log.Info("envelope of visitor {} refused: paid meanwhile", user.uid);
    return ServiceEnvelope::Refusal(200, kTooSoon, "too soon for the next envelope");
  }
  const bool booked = action == Action::Finish ? m_store.MarkEnvelopePaid(paid->id, now)
                                               : m_store.MarkEnvelopeDoubled(paid->id);
  if (!booked || !m_store.AddBalance(user.id, kCash, paid->hundredths))
    return ServiceEnvelope::Refusal(500, 500, "not booked");
  const auto next = OfferedEnvelope(user.id);
  if (!next) return ServiceEnvelope::Refusal(500, 500, "not booked");

  GameServerResponse response;
  response.msg = "success";
  response.data = Answer(user.id, request, *next);
  response.data->awards.push_back(Award(*paid));
  response.data->doubled = action == Action::Double;
  m_log.Info("visitor {} was paid envelope {}{}", user.uid, paid->id, action == Action::Double ? " again (doubled)" : "");
  return ServiceEnvelope::Ok(response);
}
