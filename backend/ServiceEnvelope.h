#pragma once
// Wire format of the account and game-reward services on the receiving side: the record of a request is the
// AES-enciphered "cdata" query (GET) or body (POST), signed by the MD5 of its plain text in the "sign" header,
// and authorised by the login token in "Authorization"; every answer is AES-enciphered JSON. Deciphering,
// checking and enciphering run on the request's own thread, beside every other request.
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/StoreSession.h"
#include "rewardsdk/wire/WireJson.h"

class ServiceEnvelope {
 public:
  // What a handler answers, before it is enciphered: the HTTP status, the envelope's code and its plain JSON.
  struct Answer {
    int status = 200;
    int code = 0;
    std::string json;
  };

  ServiceEnvelope(const BackendConfig& config, BackendClock clock, const BackendLog& log)
      : m_config(config), m_clock(std::move(clock)), m_log(log) {}

  // The plain record text of a request whose signature matches; otherwise the refusal is written to `res`.
  std::optional<std::string> OpenRecord(const httplib::Request& req, httplib::Response& res) const;
  // The user whose unexpired login token the request carries; otherwise 401 is written to `res`.
  std::optional<StoreSession::User> Authorise(const httplib::Request& req, httplib::Response& res,
                                              StoreSession& db) const;
  // The same with the user's balances and whether a withdrawal of theirs is due, asked in the same query.
  std::optional<StoreSession::UserAccount> AuthoriseAccount(const httplib::Request& req, httplib::Response& res,
                                                            StoreSession& db) const;

  // A money-moving request is acted on once: `act` runs inside one transaction that also remembers the
  // request (its path and signature, which covers its `random`) with its answer, and a repeat of the same
  // request, on this instance or another, is given that first answer without acting again. `act` asks the
  // store through the session it is handed, without beginning or ending transactions; a refusal (a non-zero
  // code) undoes what it wrote, and an answer of 500 or more undoes everything, the claim included. The
  // answer is sent once it is committed.
  void Once(StoreSession& db, const StoreSession::User& user, const httplib::Request& req, const std::string& random,
            httplib::Response& res, const std::function<Answer(StoreSession&)>& act) const;

  template <class R>
  static Answer Ok(const R& record) {
    return Answer{200, 0, WireJson::Dump(record)};
  }
  // An envelope with a non-zero code: HTTP 200 for a refusal of the service, 400 or more below it.
  static Answer Refusal(int httpStatus, int code, const std::string& msg);

  template <class R>
  void Reply(httplib::Response& res, const R& record) const {
    Send(res, Ok(record));
  }
  void Refuse(httplib::Response& res, int httpStatus, int code, const std::string& msg) const {
    Send(res, Refusal(httpStatus, code, msg));
  }
  void Send(httplib::Response& res, const Answer& answer) const;

 private:
  const BackendConfig& m_config;
  BackendClock m_clock;
  const BackendLog& m_log;
};
