// Requests as the reference backend receives them, for every endpoint of its services: the record in
// the enciphered "cdata" query or body, its signature, the login token, and the strategy service's signed
// DES envelope. The requests go through the HTTP library's own request handling into the services, in memory,
// without sockets. A setup login gives the fuzzer a valid token, and most inputs are enciphered and signed
// here, so that the fuzzer reaches the decoding of the records themselves; the rest arrive as they are.
// Nothing may crash or read outside its memory, and every answer is a status the backend sends with an
// envelope that deciphers and parses.
#include <fuzzer/FuzzedDataProvider.h>
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "backend/AccountService.h"
#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"
#include "backend/BackendMetrics.h"
#include "backend/BackendStore.h"
#include "backend/GameService.h"
#include "backend/PushService.h"
#include "backend/StrategyService.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/records/BaseResponse.h"
#include "rewardsdk/wire/records/LoginResponse.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// One request's bytes in, the answer's bytes out.
class MemoryStream final : public httplib::Stream {
 public:
  explicit MemoryStream(std::string request) : m_in(std::move(request)) {}
  bool is_readable() const override { return m_read < m_in.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, m_in.size() - m_read);
    m_in.copy(ptr, n, m_read);
    m_read += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8080;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string out;

 private:
  std::string m_in;
  size_t m_read = 0;
};

// The library's server with the backend's three services registered, fed one request at a time.
class Backend : public httplib::Server {
 public:
  Backend() {
    m_config.appKey = "fuzz-app";
    m_config.appToken = "fuzz-secret-0123";
    m_config.PPPPP = "0123456789abcdef";
    m_config.VVVVV = "fedcba9876543210";
    m_config.strategyKeySalt = "salt-of-17-chars!";
    m_store = BackendStore::Open(":memory:", 1, m_log);
    Require(m_store != nullptr);
    auto clock = [] { return std::int64_t{1'700'000'000'000}; };
    m_account = std::make_unique<AccountService>(m_config, *m_store, clock, m_log, m_metrics);
    // Box amounts from a fixed draw, so that a run repeats exactly.
    auto draw = [](std::uint32_t) { return std::uint32_t{0}; };
    m_game = std::make_unique<GameService>(m_config, *m_store, clock, draw, m_log, m_metrics);
    m_strategy = std::make_unique<StrategyService>(m_config, *m_store, m_log, m_metrics);
    m_push = std::make_unique<PushService>(m_config, *m_store, clock, m_log, m_metrics);
    m_account->Register(*this);
    m_game->Register(*this);
    m_strategy->Register(*this);
    m_push->Register(*this);
    strategyKey = DESUtil::Md5Hex(m_config.appToken + DESUtil::Md5Hex(m_config.strategyKeySalt)).substr(0, 8);
    basic = "Basic " + Base64::Encode(m_config.appKey + ":" + m_config.appToken);
  }

  // The answer's status line, headers and body.
  std::string Serve(std::string request) {
    MemoryStream stream(std::move(request));
    bool closed = false;
    process_request(stream, true, closed, nullptr);
    return std::move(stream.out);
  }

  const BackendConfig& config() const { return m_config; }
  std::string strategyKey;
  std::string basic;

 private:
  BackendConfig m_config;
  BackendLog m_log;  // quiet: every refusal would be a line
  BackendMetrics m_metrics;
  std::unique_ptr<BackendStore> m_store;
  std::unique_ptr<AccountService> m_account;
  std::unique_ptr<GameService> m_game;
  std::unique_ptr<StrategyService> m_strategy;
  std::unique_ptr<PushService> m_push;
};

std::string Encipher(const Backend& backend, std::string_view plain) {
  return AESUtil::Encrypt(plain, backend.config().PPPPP, backend.config().VVVVV).value_or("");
}
std::string Decipher(const Backend& backend, std::string_view text) {
  return AESUtil::Decrypt(text, backend.config().PPPPP, backend.config().VVVVV).value_or("");
}

std::string PercentEncoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string RequestText(const std::string& method, const std::string& target,
                        const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body) {
  std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  if (method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

// Status and deciphered body of an answer; the body of every answer must be an envelope.
void CheckAnswer(const Backend& backend, const std::string& answer) {
  const size_t space = answer.find(' ');
  Require(answer.rfind("HTTP/1.1 ", 0) == 0 && space != std::string::npos);
  const int status = std::atoi(answer.c_str() + space + 1);
  Require(status >= 200 && status < 600);
  const size_t bodyStart = answer.find("\r\n\r\n");
  Require(bodyStart != std::string::npos);
  const std::string body = answer.substr(bodyStart + 4);
  if (body.empty() || status == 404 || status == 413 || status == 414 || status == 431) return;  // the library's own
  BaseResponse envelope;
  const std::string plain = body.front() == '{' ? body : Decipher(backend, body);
  Require(WireJson::Parse(plain, envelope));
}

Backend& TheBackend(std::string& token) {
  static Backend backend;
  static std::string loginToken = [] {
    const std::string plain = R"({"appkey":"fuzz-app","idfa":"fuzz-device","country":"US","timezone":"GMT+00:00","random":"1"})";
    const std::string answer =
        backend.Serve(RequestText("POST", "/api/v1/login/visitor_lf", {{"sign", StringCategory::MD5(plain)}},
                                  Encipher(backend, plain)));
    LoginResponse login;
    Require(WireJson::Parse(Decipher(backend, answer.substr(answer.find("\r\n\r\n") + 4)), login) && login.data);
    return login.data->token;
  }();
  token = loginToken;
  return backend;
}

struct Endpoint {
  const char* method;
  const char* path;
  enum Kind { Record, Query, PushToken, Strategy } kind;
};
const Endpoint kEndpoints[] = {
    {"POST", "/api/v1/login/visitor_lf", Endpoint::Record},
    {"GET", "/api/v1/account", Endpoint::Query},
    {"GET", "/api/v1/withdrawals/amountType", Endpoint::Query},
    {"GET", "/api/v1/withdrawals", Endpoint::Query},
    {"POST", "/api/v1/withdrawal", Endpoint::Record},
    {"GET", "/api/v1/fb/flash", Endpoint::PushToken},
    {"GET", PushService::kPath, Endpoint::Query},
    {"POST", "/api/v1/game/start", Endpoint::Record},
    {"POST", "/api/v1/game/finished", Endpoint::Record},
    {"POST", "/api/v1/game/doubled", Endpoint::Record},
    {"POST", "/api/v1/stat", Endpoint::Record},
    {"POST", "/gateway/open/api/v1/ab/expt", Endpoint::Strategy},
    {"POST", "/gateway/open/api/v1/ab/met", Endpoint::Strategy},
    {"POST", "/gateway/open/api/v1/user/odid", Endpoint::Strategy},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string token;
  Backend& backend = TheBackend(token);
  FuzzedDataProvider input(data, size);
  const Endpoint& endpoint = kEndpoints[input.ConsumeIntegralInRange<size_t>(0, std::size(kEndpoints) - 1)];
  const bool sealed = input.ConsumeBool();      // enciphered and signed here, as a real client does
  const bool loggedIn = input.ConsumeBool();    // with the setup login's token
  const std::string extra = input.ConsumeRandomLengthString(64);  // a token, a signature or a query
  const std::string record = input.ConsumeRemainingBytesAsString();

  std::vector<std::pair<std::string, std::string>> headers{{"Authorization", loggedIn ? token : extra}};
  std::string target = endpoint.path;
  std::string body;
  switch (endpoint.kind) {
    case Endpoint::Record:
      headers.emplace_back("sign", sealed ? StringCategory::MD5(record) : extra);
      body = sealed ? Encipher(backend, record) : record;
      break;
    case Endpoint::Query: {
      headers.emplace_back("sign", sealed ? StringCategory::MD5(record) : extra);
      const std::string cdata = sealed ? StringCategory::URLSafe(Encipher(backend, record)).value_or("") : record;
      target += "?cdata=" + PercentEncoded(cdata);
      break;
    }
    case Endpoint::PushToken:
      target += "?gfbtoken=" + PercentEncoded(record) + "&tmp=" + PercentEncoded(extra);
      break;
    case Endpoint::Strategy: {
      headers[0] = {"Authorization", loggedIn ? backend.basic : extra};
      if (sealed) {
        const std::string sealedData = DESUtil::Encrypt(record, backend.strategyKey).value_or("");
        nlohmann::ordered_json envelope{{"app_key", "fuzz-app"}, {"handle_type", 3}, {"data", sealedData},
                                        {"sign", DESUtil::Md5Hex(sealedData + DESUtil::Md5Hex("fuzz-secret-0123"))}};
        body = envelope.dump();
      } else {
        body = record;
      }
      break;
    }
  }
  CheckAnswer(backend, backend.Serve(RequestText(endpoint.method, target, headers, body)));
  return 0;
}
