#include "backend/ServiceEnvelope.h"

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
  const auto plain = ciphertext ? AESUtil::Decrypt(*ciphertext, m_config.PPPPP, m_config.VVVVV) : std::nullopt;
  if (!plain) {
    m_log.Warn("{} refused: the record cannot be deciphered", req.path);
    Refuse(res, 400, 400, "request cannot be deciphered");
    return std::nullopt;
  }
  if (req.get_header_value("sign") != StringCategory::MD5(*plain)) {
    m_log.Warn("{} refused: bad signature", req.path);
    Refuse(res, 401, 401, "bad signature");
    return std::nullopt;
  }
  return plain;
}

std::optional<BackendStore::User> ServiceEnvelope::Authorise(const httplib::Request& req, httplib::Response& res,
                                                             BackendStore& store) const {
  auto user = store.UserForToken(req.get_header_value("Authorization"));
  if (!user) {
    m_log.Warn("{} refused: no valid login token", req.path);
    Refuse(res, 401, 401, "not logged in");
  }
  return user;
}

void ServiceEnvelope::Refuse(httplib::Response& res, int httpStatus, int code, const std::string& msg) const {
  BaseResponse response;
  response.code = code;
  response.msg = msg;
  Send(res, httpStatus, WireJson::Dump(response));
}

void ServiceEnvelope::Send(httplib::Response& res, int status, const std::string& plainJson) const {
  res.status = status;
  res.set_content(AESUtil::Encrypt(plainJson, m_config.PPPPP, m_config.VVVVV).value_or(std::string()), "text/plain");
}

httplib::Server::Handler ServiceEnvelope::Serialised(
    std::mutex& mutex, std::function<void(const httplib::Request&, httplib::Response&)> handler) {
  return [&mutex, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    handler(req, res);
  };
}
