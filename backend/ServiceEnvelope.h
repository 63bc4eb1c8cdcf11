#pragma once
// Wire format of the account and game-reward services on the receiving side: the record of a request is the
// AES-enciphered "cdata" query (GET) or body (POST), signed by the MD5 of its plain text in the "sign" header,
// and authorised by the login token in "Authorization"; every answer is AES-enciphered JSON.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "backend/BackendClock.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendStore.h"
#include "rewardsdk/wire/WireJson.h"

class ServiceEnvelope {
 public:
  // What a handler answers, before it is enciphered: the HTTP status and the plain JSON envelope.
  struct Answer {
    int status = 200;
    std::string json;
  };

  ServiceEnvelope(const BackendConfig& config, BackendClock clock, const BackendLog& log)
      : m_config(config), m_clock(std::move(clock)), m_log(log) {}

  // The plain record text of a request whose signature matches; otherwise the refusal is written to `res`.
  std::optional<std::string> OpenRecord(const httplib::Request& req, httplib::Response& res) const;
  // The user whose unexpired login token the request carries; otherwise 401 is written to `res`.
  std::optional<BackendStore::User> Authorise(const httplib::Request& req, httplib::Response& res,
                                              BackendStore& store) const;

  // A money-moving request is acted on once: `act` runs inside one store transaction that also remembers the
  // request (its path and signature, which covers its `random`) with its answer, and a repeat of the same
  // request is given that first answer without acting again. `act` writes through the store without
  // beginning or ending transactions; an answer of 500 or more undoes everything it wrote.
  void Once(BackendStore& store, const BackendStore::User& user, const httplib::Request& req, const std::string& random,
            httplib::Response& res, const std::function<Answer()>& act) const;

  template <class R>
  static Answer Ok(const R& record) {
    return Answer{200, WireJson::Dump(record)};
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

  // Runs a handler with the server's one lock held: the store is not thread-safe.
  static httplib::Server::Handler Serialised(std::mutex& mutex,
                                             std::function<void(const httplib::Request&, httplib::Response&)> handler);

 private:
  const BackendConfig& m_config;
  BackendClock m_clock;
  const BackendLog& m_log;
};
