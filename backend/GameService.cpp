/*
 * Serves four POST endpoints through one handler, which opens the record, parses it, authorises
 * the user and then branches on the action. Statistics and new offers are answered directly, while
 * finishing and doubling go on to Pay inside the replay transaction. A payment marks the envelope
 * first, then charges the limits, then credits the balance and offers the next envelope, and a
 * refusal at a later step relies on the rollback to undo the earlier ones. Money is counted in
 * whole hundredths and becomes a float only in the answer.
 */
#include "backend/GameService.h"

#include <algorithm>
#include <cmath>

#include "rewardsdk/wire/records/GameServerResponse.h"

namespace {

constexpr const char* kRedEnvelope = "GameRedEnvelope";
constexpr int kCash = 8;
constexpr int kTooSoon = 1008;
constexpr int kDailyCap = 1009;
// Dividing a clock reading by this gives the day number the daily cap is counted under.
constexpr std::int64_t kDayMs = 86'400'000;

// Divides as double and narrows last: 1234 becomes 12.34. Use it for answers only, since sums and
// cap checks need the exact integers.
float Amount(std::int64_t hundredths) { return static_cast<float>(static_cast<double>(hundredths) / 100.0); }

GameAward Award(const StoreSession::Envelope& envelope) {
  GameAward award;
  award.awardType = kCash;
  award.currency = "USD";
  award.amount = Amount(envelope.hundredths);
  award.id = envelope.id;
  award.hit = true;
  return award;
}

}  // namespace

// Config, store, log and metrics are kept by reference and have to outlive the service.
GameService::GameService(const BackendConfig& config, BackendStore& store, BackendClock clock, BackendDraw draw,
                         const BackendLog& log, BackendMetrics& metrics)
    : m_config(config),
      m_store(store),
      m_clock(clock),
      m_draw(std::move(draw)),
      m_log(log),
      m_metrics(metrics),
      m_envelope(config, clock, log) {}

void GameService::Register(httplib::Server& server) {
  // The handlers capture `this`, so the service must live as long as the server can call them.
  auto bind = [this](const char* endpoint, Action action) {
    return m_metrics.Measured(BackendMetrics::Service::Game, endpoint,
                              [this, action](const httplib::Request& q, httplib::Response& s) { Handle(action, q, s); });
  };
  server.Post("/api/v1/game/start", bind("start", Action::Start));
  server.Post("/api/v1/game/finished", bind("finished", Action::Finish));
  server.Post("/api/v1/game/doubled", bind("doubled", Action::Double));
  server.Post("/api/v1/stat", bind("stat", Action::Stat));
}

// Works in hundredths with both bounds included: bounds of 0.10 and 0.50 give low 10 and a draw
// over 41 values, so a draw of 0 to 40 yields 10 to 50. Rounding matters because 0.29 * 100.0 lies
// just under 29 and truncation would make it 28. maxAmount must not be below minAmount, or the
// draw's range is no longer positive.
std::int64_t GameService::NewEnvelopeHundredths() const {
  const std::int64_t low = std::llround(m_config.envelopes.minAmount * 100.0);
  const std::int64_t high = std::llround(m_config.envelopes.maxAmount * 100.0);
  return low + m_draw(static_cast<std::uint32_t>(high - low + 1));
}

GameData GameService::Answer(const GameServerRequest& request, const StoreSession::Envelope& offer,
                             const StoreSession::EnvelopeLimits& limits, std::int64_t cashHundredths) const {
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
  const std::int64_t paidToday = limits.day == m_clock() / kDayMs ? limits.dayHundredths : 0;
  // A sum equal to the cap still fits: with a cap of 500 and 480 paid today, an offer of 20 is
  // shown and one of 30 shows as 0. Only the shown amount changes; the offer keeps its id.
  if (paidToday + offer.hundredths > std::llround(m_config.envelopes.dailyCap * 100.0)) envelope.award.amount = 0.0f;
  envelope.normalInterval = m_config.envelopes.normalInterval;
  envelope.unclaimedInterval = m_config.envelopes.unclaimedInterval;
  envelope.isNew = true;
  data.extensions.emplace().GameRedEnvelope = envelope;
  // The balance travels in an award record with just its type, currency and amount filled in.
  GameAward balance;
  balance.awardType = kCash;
  balance.currency = "USD";
  balance.amount = Amount(cashHundredths);
  data.balances.push_back(balance);
  return data;
}

void GameService::Handle(Action action, const httplib::Request& req, httplib::Response& res) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return;
  GameServerRequest request;
  // Parsing comes before the session is taken, so a malformed record never occupies one.
  if (!WireJson::Parse(*plain, request)) return m_envelope.Refuse(res, 400, 400, "malformed game request");
  StoreSession db = m_store.Session();
  const auto user = m_envelope.Authorise(req, res, db);
  if (!user) return;

  // Handled before the game code check, so statistics are recorded for any game code.
  if (action == Action::Stat) {
    // A request without statistics still writes a row, made of the default values.
    const GameServerAdStat stat = request.stat.value_or(GameServerAdStat{});
    if (!db.InsertAdStat(user->id, request.gameCode, stat.video, stat.interstitial, stat.statType, m_clock()))
      return m_envelope.Refuse(res, 500, 500, "not recorded");
    BaseResponse response;
    response.msg = "success";
    return m_envelope.Reply(res, response);
  }
  if (request.gameCode != kRedEnvelope) return m_envelope.Refuse(res, 200, 1004, "game not offered");

  if (action == Action::Start) {
    const auto offer = db.OfferEnvelope(user->id, kRedEnvelope, NewEnvelopeHundredths(), m_clock());
    if (!offer) return m_envelope.Refuse(res, 500, 500, "no envelope");
    GameServerResponse response;
    response.msg = "success";
    response.data = Answer(request, *offer, db.Limits(user->id), db.Balance(user->id, kCash));
    return m_envelope.Reply(res, response);
  }
  // Only finish and double get here. Pay has to work on `tx`, the session of the replay
  // transaction, and the lambda borrows Handle's locals, so it must run before Handle returns.
  m_envelope.Once(db, *user, req, request.random, res, [&](StoreSession& tx) { return Pay(tx, action, *user, request); });
}

ServiceEnvelope::Answer GameService::Pay(StoreSession& db, Action action, const StoreSession::User& user,
                                         const GameServerRequest& request) {
  // One reading serves the whole payment, so the day, the gap and the stored times agree even
  // across midnight.
  const std::int64_t now = m_clock();
  const std::int64_t day = now / kDayMs;
  const std::int64_t cap = std::llround(m_config.envelopes.dailyCap * 100.0);
  // Each rule is one statement whose changed rows say whether it held; a refusal undoes what was written
  // before it (the replay transaction rolls back to its savepoint), and reads tell only why it was refused.
  std::optional<StoreSession::Envelope> paid;
  // Stays empty for a doubling, which may follow its payment at once but still counts towards the
  // daily cap.
  std::optional<std::int64_t> notPaidSince;
  if (action == Action::Finish) {
    paid = db.PayOpenEnvelope(user.id, kRedEnvelope, now);
    // A request racing this one was paid the envelope and offered the next, which is not due yet.
    if (!paid && db.OpenEnvelope(user.id, kRedEnvelope)) {
      m_log.Info("envelope of visitor {} refused: paid meanwhile", user.uid);
      return ServiceEnvelope::Refusal(200, kTooSoon, "too soon for the next envelope");
    }
    if (!paid) return ServiceEnvelope::Refusal(200, 1003, "no envelope offered");
    // The game waits normalInterval after a paid box before it offers the next; the server holds it to that.
    const std::int64_t gapMs = std::llround(
        std::max(0.0, m_config.envelopes.normalInterval - m_config.envelopes.intervalTolerance) * 1000.0);
    // With an interval of 60 s and a tolerance of 5 s the gap is 55000 ms, so a payment 50 s ago
    // is too recent. A tolerance above the interval gives a gap of 0 instead of a moment in the
    // future.
    notPaidSince = now - gapMs;
  } else {
    paid = db.LastPaidEnvelope(user.id, kRedEnvelope);
    // The flag read here may be out of date by the time of the write, so the result of marking
    // decides as well.
    if (!paid || paid->doubled || !db.MarkEnvelopeDoubled(paid->id))
      return ServiceEnvelope::Refusal(200, 1007, "nothing to double");
  }
  const auto limits = db.ChargeLimits(user.id, day, paid->hundredths, cap, notPaidSince, now);
  if (!limits) {
    const StoreSession::EnvelopeLimits before = db.Limits(user.id);
    const std::int64_t paidToday = before.day == day ? before.dayHundredths : 0;
    // Tested before the cap, so a request that breaks both rules is told it came too soon.
    if (notPaidSince && before.lastPaidMs && *before.lastPaidMs > *notPaidSince) {
      m_log.Info("envelope of visitor {} refused: too soon after the last one", user.uid);
      return ServiceEnvelope::Refusal(200, kTooSoon, "too soon for the next envelope");
    }
    if (paidToday + paid->hundredths > cap) {
      m_log.Info("envelope of visitor {} refused: daily cap reached", user.uid);
      return ServiceEnvelope::Refusal(200, kDailyCap, "daily envelope cap reached");
    }
    // Neither rule explains the failed charge, so it is reported as a server error.
    return ServiceEnvelope::Refusal(500, 500, "not booked");
  }
  const auto credited = db.CreditAndOffer(user.id, kRedEnvelope, paid->hundredths, NewEnvelopeHundredths(), now);
  if (!credited) return ServiceEnvelope::Refusal(500, 500, "not booked");
  const auto& [cash, next] = *credited;

  GameServerResponse response;
  response.msg = "success";
  // These limits already include this payment, so the next offer is measured against what is left
  // of the cap.
  response.data = Answer(request, next, *limits, cash);
  response.data->awards.push_back(Award(*paid));
  response.data->doubled = action == Action::Double;
  m_log.Info("visitor {} was paid envelope {}{}", user.uid, paid->id, action == Action::Double ? " again (doubled)" : "");
  m_metrics.CountAward();
  return ServiceEnvelope::Ok(response);
}
