/*
 * Opens and checks enciphered requests, finds the user behind the login token, and enciphers the
 * answers. Each check either returns its value or has already written the refusal to the response,
 * so a caller that gets nothing has no answer left to send. Once wraps a handler in a transaction
 * that claims the request, runs the handler and records its answer. Answers and refusals alike
 * leave through Send.
 */
#include "backend/ServiceEnvelope.h"

#include "backend/BackendMetrics.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/records/BaseResponse.h"

std::optional<std::string> ServiceEnvelope::OpenRecord(const httplib::Request& req, httplib::Response& res) const {
  std::optional<std::string> ciphertext;
  if (req.method == "GET") {
    if (req.has_param("cdata")) ciphertext = StringCategory::FromURLSafe(req.get_param_value("cdata"));
  } else {
    ciphertext = req.body;
  }
  // A GET without "cdata" ends in the same refusal as a record that does not decipher.
  const auto plain = ciphertext ? AESUtil::Decrypt(*ciphertext, m_config.PPPPP, m_config.VVVVV) : std::nullopt;
  if (!plain) {
    m_log.Warn("{} refused: the record cannot be deciphered", req.path);
    Refuse(res, 400, 400, "request cannot be deciphered");
    return std::nullopt;
  }
  // The signature covers the plain text, so it can be checked only after deciphering.
  if (req.get_header_value("sign") != StringCategory::MD5(*plain)) {
    m_log.Warn("{} refused: bad signature", req.path);
    Refuse(res, 401, 401, "bad signature");
    return std::nullopt;
  }
  return plain;
}

std::optional<StoreSession::User> ServiceEnvelope::Authorise(const httplib::Request& req, httplib::Response& res,
                                                             StoreSession& db) const {
  // Widened before multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
  const std::int64_t lifetimeMs = static_cast<std::int64_t>(m_config.tokens.lifetimeDays) * 86'400'000;
  auto user = db.UserForToken(req.get_header_value("Authorization"), m_clock() - lifetimeMs);
  if (!user) {
    m_log.Warn("{} refused: no valid login token", req.path);
    Refuse(res, 401, 401, "not logged in");
  }
  return user;
}

std::optional<StoreSession::UserAccount> ServiceEnvelope::AuthoriseAccount(const httplib::Request& req,
                                                                           httplib::Response& res,
                                                                           StoreSession& db) const {
  // One reading of the clock serves both the token's cutoff and the withdrawal check.
  const std::int64_t now = m_clock();
  const std::int64_t lifetimeMs = static_cast<std::int64_t>(m_config.tokens.lifetimeDays) * 86'400'000;
  auto account = db.AccountForToken(req.get_header_value("Authorization"), now - lifetimeMs, now);
  if (!account) {
    m_log.Warn("{} refused: no valid login token", req.path);
    Refuse(res, 401, 401, "not logged in");
  }
  return account;
}

void ServiceEnvelope::Once(StoreSession& db, const StoreSession::User& user, const httplib::Request& req,
                           const std::string& random, httplib::Response& res,
                           const std::function<Answer(StoreSession&)>& act) const {
  const std::string sign = req.get_header_value("sign");
  const std::int64_t now = m_clock();
  const std::int64_t forgetBefore = now - static_cast<std::int64_t>(m_config.replays.windowSeconds) * 1000;
  std::optional<StoreSession::SeenRequest> seen;
  std::optional<Answer> answer;
  const bool committed = db.Transact([&](StoreSession& tx) {
    bool ok = false;
    // The handler runs only when `ok` is true and `seen` is empty; a filled `seen` is a repeat,
    // answered after the transaction.
    seen = tx.ClaimRequest(user.id, req.path, sign, random, now, forgetBefore, m_config.replays.perUser, ok);
    if (!ok || seen) return false;
    // A refusal keeps nothing of what the handler wrote before it refused, only the answer.
    if (!tx.Savepoint("act")) return false;
    answer = act(tx);
    // Rolling back to a savepoint leaves it in place, so the release follows in either case. With
    // status 200 and code 7 the handler's writes are undone while the claim and the answer are
    // kept; with status 500 the lambda returns false and nothing is recorded.
    const bool undone = answer->code == 0 || tx.RollbackToSavepoint("act");
    return answer->status < 500 && undone && tx.ReleaseSavepoint("act") &&
           tx.RecordAnswer(user.id, req.path, sign, answer->status, answer->json);
  });
  if (seen) {
    m_log.Warn("{} of visitor {} is a repeat; answered as the first time", req.path, user.uid);
    // The code is read back from the stored JSON because Send passes it to the metrics.
    const nlohmann::json first = nlohmann::json::parse(seen->answer, nullptr, false);
    return Send(res, Answer{seen->status, first.is_object() ? first.value("code", 0) : 0, seen->answer});
  }
  // An answer of 500 or more from `act` also ends here and is replaced by this one.
  if (!committed || !answer) return Refuse(res, 500, 500, "not booked");
  Send(res, *answer);
}

ServiceEnvelope::Answer ServiceEnvelope::Refusal(int httpStatus, int code, const std::string& msg) {
  BaseResponse response;
  response.code = code;
  response.msg = msg;
  return Answer{httpStatus, code, WireJson::Dump(response)};
}

// If enciphering fails, the body is empty while the status stays as given.
void ServiceEnvelope::Send(httplib::Response& res, const Answer& answer) const {
  BackendMetrics::NoteCode(answer.code);
  res.status = answer.status;
  res.set_content(AESUtil::Encrypt(answer.json, m_config.PPPPP, m_config.VVVVV).value_or(std::string()), "text/plain");
}
