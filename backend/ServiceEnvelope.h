#pragma once
// Wire format of the account and game-reward services on the receiving side: the record of a request is the
// AES-enciphered "cdata" query (GET) or body (POST), signed by the MD5 of its plain text in the "sign" header,
// and authorised by the login token in "Authorization"; every answer is AES-enciphered JSON.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendStore.h"
#include "rewardsdk/wire/WireJson.h"

class ServiceEnvelope {
 public:
  ServiceEnvelope(const BackendConfig& config, const BackendLog& log) : m_config(config), m_log(log) {}

  // The plain record text of a request whose signature matches; otherwise the refusal is written to `res`.
  std::optional<std::string> OpenRecord(const httplib::Request& req, httplib::Response& res) const;
  // The user whose login token the request carries; otherwise 401 is written to `res`.
  std::optional<BackendStore::User> Authorise(const httplib::Request& req, httplib::Response& res,
                                              BackendStore& store) const;

  template <class R>
  void Reply(httplib::Response& res, const R& record) const {
    Send(res, 200, WireJson::Dump(record));
  }
  // An envelope with a non-zero code: HTTP 200 for a refusal of the service, 400 or more below it.
  void Refuse(httplib::Response& res, int httpStatus, int code, const std::string& msg) const;

  // Runs a handler with the server's one lock held: the store is not thread-safe.
  static httplib::Server::Handler Serialised(std::mutex& mutex,
                                             std::function<void(const httplib::Request&, httplib::Response&)> handler);

 private:
  void Send(httplib::Response& res, int status, const std::string& plainJson) const;
  const BackendConfig& m_config;
  const BackendLog& m_log;
};
