#pragma once
// A bare client of the backend's account and game-reward services for tests that need what the game's
// clients never do: the same request sent again byte for byte, many at once, or a clock of the test's own.
#include <httplib.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/BackendConfig.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/AssetsRequestModel.h"
#include "rewardsdk/wire/records/GameServerRequest.h"
#include "rewardsdk/wire/records/LoginRequestModel.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"
#include "tests/backend/BackendTestSupport.h"

namespace backendtest {

class WireClient {
 public:
  // A request as it goes on the wire, to be sent again unchanged.
  struct Request {
    std::string method = "POST";
    std::string path;
    std::string body;  // enciphered; for a GET the query's cdata
    std::string sign;
    std::string token;
  };
  struct Answer {
    int http = 0;  // 0: no answer
    int code = -1;
    nlohmann::json json;
    std::string plain;
  };

  WireClient(const std::string& baseUrl, const BackendConfig& keys) : m_http(baseUrl), m_keys(keys) {
    m_http.set_read_timeout(10, 0);
  }

  template <class R>
  Request Make(const std::string& method, const std::string& path, const R& record) const {
    const std::string plain = method == "GET" ? WireQuery::Write(record) : WireJson::Dump(record);
    Request request{method, path, *AESUtil::Encrypt(plain, m_keys.PPPPP, m_keys.VVVVV), StringCategory::MD5(plain),
                    token};
    if (method == "GET") request.body = StringCategory::URLSafe(request.body).value_or("");
    return request;
  }

  Answer Send(const Request& request) {
    const httplib::Headers headers{{"Authorization", request.token}, {"sign", request.sign}};
    auto result = request.method == "GET" ? m_http.Get(request.path + "?cdata=" + request.body, headers)
                                          : m_http.Post(request.path, headers, request.body, "text/plain");
    Answer answer;
    if (!result) return answer;
    answer.http = result->status;
    answer.plain = AESUtil::Decrypt(result->body, m_keys.PPPPP, m_keys.VVVVV).value_or(result->body);
    answer.json = nlohmann::json::parse(answer.plain, nullptr, false);
    if (answer.json.is_object()) answer.code = answer.json.value("code", -1);
    return answer;
  }

  // Logs in as `visitor`; the token then goes with every request this client makes.
  Answer Login(const std::string& visitor) {
    LoginRequestModel login;
    login.appkey = m_keys.appKey;
    login.idfa = visitor;
    login.country = "US";
    const Answer answer = Send(Make("POST", "/api/v1/login/visitor_lf", login));
    if (answer.code == 0) token = answer.json["data"]["token"].get<std::string>();
    return answer;
  }
  Answer Game(const std::string& action) {
    return Send(Make("POST", "/api/v1/game/" + action, RedEnvelope()));
  }
  static GameServerRequest RedEnvelope() {
    GameServerRequest request;
    request.gameCode = "GameRedEnvelope";
    request.cachedVideo = 1;
    return request;
  }
  static WithdrawRequestModel Withdrawal(float amount, const std::string& account) {
    WithdrawRequestModel request;
    request.assetType = 8;
    request.paymentTypeCode = "PayPal";
    request.paymentAccount = account;
    request.paymentAmount = amount;
    return request;
  }
  // Dollars of cash on the account, or -1.
  double Cash() {
    AssetsRequestModel query;
    const Answer answer = Send(Make("GET", "/api/v1/account", query));
    if (answer.code != 0) return -1.0;
    for (const auto& asset : answer.json["data"]["list"])
      if (asset.value("assetType", -1) == 8) return asset.value("amount", -1.0);
    return -1.0;
  }

  std::string token;

 private:
  httplib::Client m_http;
  BackendConfig m_keys;
};

}  // namespace backendtest
