/*
 * Answers strategy and device-id requests whose JSON envelopes carry an enciphered, signed record.
 * Register binds the paths, and both handlers begin with Open, which checks the credential, the
 * app key and the signature, and only then deciphers. When Open returns nothing it has already
 * written the refusal, so a handler must return without touching the response. The credential and
 * the cipher key are derived once, in the constructor, and that one key both opens requests and
 * enciphers answers.
 */
#include "backend/StrategyService.h"

#include <openssl/crypto.h>

#include "backend/BackendMetrics.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/records/ODIDData.h"
#include "rewardsdk/wire/records/ODIDResponse.h"
#include "rewardsdk/wire/records/StrategyBody.h"
#include "rewardsdk/wire/records/StrategyListData.h"
#include "rewardsdk/wire/records/StrategyResponse.h"

namespace {

// Notes the envelope code for the metrics itself, so a refusal needs no NoteCode beside it; the
// success paths, which do not come through here, note 0 on their own.
void ReplyPlain(httplib::Response& res, int status, int code, const std::string& msg) {
  BackendMetrics::NoteCode(code);
  BaseResponse response;
  response.code = code;
  response.msg = msg;
  res.status = status;
  res.set_content(WireJson::Dump(response), "application/json");
}

// CRYPTO_memcmp takes the same time wherever the first difference lies. The sizes must be compared
// first, because it reads a.size() bytes from both strings.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Empty pieces are dropped and spaces kept: "a,,b" gives "a" and "b", and an empty string gives an
// empty list.
std::vector<std::string> SplitCodes(const std::string& codes) {
  std::vector<std::string> list;
  size_t start = 0;
  while (start <= codes.size()) {
    // Without a further comma find returns npos, which min brings down to the size. For "a,b" the
    // second turn has start 2 and end 3, takes "b", and start 4 then ends the loop.
    const size_t end = std::min(codes.find(',', start), codes.size());
    if (end > start) list.push_back(codes.substr(start, end - start));
    start = end + 1;
  }
  return list;
}

}  // namespace

// Config, store, log and metrics are kept by reference and must outlive the service. The cipher
// key is the first 8 characters of the outer digest, DES taking a key of 8 bytes.
StrategyService::StrategyService(const BackendConfig& config, BackendStore& store, const BackendLog& log,
                                 BackendMetrics& metrics)
    : m_config(config),
      m_store(store),
      m_log(log),
      m_metrics(metrics),
      m_credential("Basic " + Base64::Encode(config.appKey + ":" + config.appToken)),
      m_desKey(DESUtil::Md5Hex(config.appToken + DESUtil::Md5Hex(config.strategyKeySalt)).substr(0, 8)) {}

// The handlers capture this, so the service must live as long as the server may call them. The
// word given to Strategies must equal the source of the configured strategies that path serves.
void StrategyService::Register(httplib::Server& server) {
  const auto service = BackendMetrics::Service::Strategy;
  server.Post("/gateway/open/api/v1/ab/expt",
              m_metrics.Measured(service, "expt", [this](const auto& q, auto& s) { Strategies("expt", q, s); }));
  server.Post("/gateway/open/api/v1/ab/met",
              m_metrics.Measured(service, "met", [this](const auto& q, auto& s) { Strategies("met", q, s); }));
  server.Post("/gateway/open/api/v1/user/odid",
              m_metrics.Measured(service, "odid", [this](const auto& q, auto& s) { Odid(q, s); }));
}

std::string StrategyService::Sign(const std::string& data) const {
  return DESUtil::Md5Hex(data + DESUtil::Md5Hex(m_config.appToken));
}

std::optional<StrategyDataBody> StrategyService::Open(const httplib::Request& req, httplib::Response& res) const {
  if (!SameSecret(req.get_header_value("Authorization"), m_credential)) {
    m_log.Warn("{} refused: bad app credential", req.path);
    ReplyPlain(res, 401, 401, "unauthorised");
    return std::nullopt;
  }
  StrategyBody envelope;
  if (!WireJson::Parse(req.body, envelope) || envelope.app_key != m_config.appKey) {
    ReplyPlain(res, 400, 400, "malformed request");
    return std::nullopt;
  }
  // The signature is over the enciphered text as it arrived, so it can be checked before anything
  // is deciphered.
  if (!SameSecret(envelope.sign, Sign(envelope.data))) {
    m_log.Warn("{} refused: bad signature", req.path);
    ReplyPlain(res, 401, 401, "bad signature");
    return std::nullopt;
  }
  const auto plain = DESUtil::Decrypt(envelope.data, m_desKey);
  StrategyDataBody body;
  if (!plain || !WireJson::Parse(*plain, body)) {
    ReplyPlain(res, 400, 400, "data cannot be deciphered");
    return std::nullopt;
  }
  return body;
}

void StrategyService::Strategies(const std::string& source, const httplib::Request& req, httplib::Response& res) {
  const auto body = Open(req, res);
  if (!body) return;
  // A channel_sea entry wins over channel_code whenever it is present, even when its value is
  // empty.
  const auto channelSea = body->biz_action.find("channel_sea");
  const std::string channel =
      channelSea != body->biz_action.end() ? channelSea->second : body->channel_code.value_or("");

  StrategyListData list;
  // Items follow the order of the codes asked for, and a code asked for twice is answered twice.
  for (const std::string& code : SplitCodes(body->business_codes.value_or(""))) {
    const BackendConfig::Strategy* pick = nullptr;
    for (const auto& strategy : m_config.strategies) {
      if (strategy.source != source || strategy.business_code != code) continue;
      for (const auto& c : strategy.channels) {
        // An exact channel replaces whatever was picked before, while "*" counts only when nothing
        // is picked yet. For channel "x", a "*" strategy followed by one for "x" gives the second,
        // and so does the reverse order. Of several exact matches the last in the config wins, of
        // several "*" the first.
        if (c == channel) pick = &strategy;
        else if (c == "*" && !pick) pick = &strategy;
      }
    }
    if (!pick) continue;
    StrategyItem item;
    item.business_code = pick->business_code;
    item.version_id = pick->version_id;
    for (const auto& [key, value] : pick->variables) item.variables.push_back(StrategyVar{key, value});
    list.items.push_back(item);
  }

  StrategyResponse response;
  response.msg = "success";
  // When no code matched, the answer is still a success, with the data member left as the record's
  // default.
  if (!list.items.empty()) {
    const auto data = DESUtil::Encrypt(WireJson::Dump(list), m_desKey);
    if (!data) return ReplyPlain(res, 500, 500, "not enciphered");
    response.data = BaseDataStrategy{*data, Sign(*data), 3};
  }
  BackendMetrics::NoteCode(0);
  res.set_content(WireJson::Dump(response), "application/json");
}

void StrategyService::Odid(const httplib::Request& req, httplib::Response& res) {
  const auto body = Open(req, res);
  if (!body) return;
  std::string device;
  // The first usable id wins, in the order listed; an empty one or one over 256 characters is
  // passed over for the next. The prefix keeps equal ids of different kinds apart in the store.
  for (const auto& [prefix, id] : {std::pair{"aid:", body->android_id}, std::pair{"idfa:", body->idfa_id},
                                   std::pair{"gaid:", body->google_id}})
    if (device.empty() && id && !id->empty() && id->size() <= 256) device = prefix + *id;
  ODIDData data;
  if (device.empty()) {
    data.odid = SecureRandom::HexDigits(16);  // nothing to recognise the device by again
  } else if (auto odid = m_store.Session().DeviceOdid(device)) {
    data.odid = *odid;
  } else {
    return ReplyPlain(res, 500, 500, "no device id");
  }
  const auto enciphered = DESUtil::Encrypt(WireJson::Dump(data), m_desKey);
  if (!enciphered) return ReplyPlain(res, 500, 500, "not enciphered");
  ODIDResponse response;
  response.msg = "success";
  response.data = *enciphered;
  BackendMetrics::NoteCode(0);
  res.set_content(WireJson::Dump(response), "application/json");
}
