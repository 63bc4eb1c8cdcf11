/*
 * Hands a visitor the push messages waiting for them and for the topics their device names. A
 * request passes the envelope and authorisation first, and must then present the push token stored
 * for that user before the inbox is touched. The topic list is split and checked as a whole, so
 * one bad name refuses the request and no message is taken.
 */
#include "backend/PushService.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "backend/PushStore.h"
#include "rewardsdk/wire/PushMessageRules.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/PushMessagesRequestModel.h"
#include "rewardsdk/wire/records/PushMessagesResponse.h"

PushService::PushService(const BackendConfig& config, BackendStore& store, BackendClock clock, const BackendLog& log,
                         BackendMetrics& metrics)
    : m_store(store), m_clock(clock), m_log(log), m_metrics(metrics), m_envelope(config, clock, log) {}

void PushService::Register(httplib::Server& server) {
  server.Get(kPath, m_metrics.Measured(BackendMetrics::Service::Account, "push_messages",
                                       [this](const httplib::Request& q, httplib::Response& s) { Messages(q, s); }));
}

void PushService::Messages(const httplib::Request& req, httplib::Response& res) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return;
  StoreSession db = m_store.Session();
  const auto user = m_envelope.Authorise(req, res, db);
  if (!user) return;
  PushMessagesRequestModel ask;
  if (!WireQuery::Read(*plain, ask)) return m_envelope.Refuse(res, 400, 400, "malformed push inbox request");
  PushStore push(db);
  // A missing token becomes empty text, which is refused below even if the stored one is empty
  // too.
  const std::string token = ask.gfbtoken.value_or("");
  const auto stored = push.PushToken(user->id);
  // Compared in constant time; the tokens themselves are never logged.
  const bool same = stored && !token.empty() && stored->size() == token.size() &&
                    CRYPTO_memcmp(stored->data(), token.data(), token.size()) == 0;
  // No stored token, no token sent and a mismatch all get the same answer.
  if (!same) {
    m_log.Warn("push inbox of visitor {} refused: not the push token the visitor uploaded", user->uid);
    return m_envelope.Refuse(res, 403, 403, "unknown push token");
  }
  std::vector<std::string> topics;
  const std::string joined = ask.topics.value_or("");
  // "a,b" gives two topics, empty text gives none, and a trailing comma adds nothing, but "a,,b"
  // yields an empty name in the middle.
  for (std::size_t start = 0; start < joined.size();) {
    const std::size_t comma = std::min(joined.find(',', start), joined.size());
    topics.push_back(joined.substr(start, comma - start));
    start = comma + 1;
  }
  if (topics.size() > static_cast<std::size_t>(kMaxTopics)) return m_envelope.Refuse(res, 400, 400, "too many topics");
  for (const std::string& topic : topics)
    if (!PushMessageRules::IsTopicName(topic)) return m_envelope.Refuse(res, 400, 400, "bad topic name");
  auto messages = push.TakeFor(user->id, user->uid, topics, m_clock() - kKeepMs, kMaxPerAsk);
  // No value means the store failed; an empty list is a normal answer.
  if (!messages) return m_envelope.Refuse(res, 500, 500, "inbox unavailable");
  // Logged before the list is moved into the response, while its size can still be read.
  if (!messages->empty()) m_log.Info("visitor {} was handed {} push message(s)", user->uid, messages->size());
  PushMessagesResponse response;
  response.msg = "success";
  // Set even when there are no messages, so the response holds an empty list and not a missing
  // one.
  response.data.emplace(std::move(*messages));
  m_envelope.Reply(res, response);
}
