/*
 * Takes one request from plain record text to a finished quality report. Send builds and starts
 * it, leaving a web operation or, with no app to run it, only a build error; once the done
 * callback has run, Read sorts the result into Failure, Readable or Unread. The steps write into
 * one report map, which Finish hands over as it then stands. Order matters: Send sets the start
 * time that Read subtracts, ParseFailed works on the text Read deciphered, and Finish comes last.
 */
#include "rewardsdk/net/RequestFlight.h"

#include <chrono>
#include <ctime>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/net/WebClient.h"
#include "rewardsdk/net/CredentialMask.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/net/StrategyNet.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/net/VornNet.h"
#include "rewardsdk/net/ZTConfig.h"

namespace {

std::string RandomRid() {
  return StringCategory::MD5(DeviceUtil::DeviceUniqueIdentifier() + std::to_string(SecureRandom::Below(999999)));
}

// The list accepts the same name twice, so an entry whose name matches exactly, case included, is
// overwritten in place and a new one is appended only when none does.
void SetHeader(std::vector<std::pair<std::string, std::string>>& headers, const std::string& name,
               const std::string& value) {
  for (auto& [key, existing] : headers)
    if (key == name) {
      existing = value;
      return;
    }
  headers.emplace_back(name, value);
}

}  // namespace

RequestFlight::RequestFlight(IZTRequest& client, QualityReportDelegate* reports, std::string api, std::string method,
                             float timeoutSeconds)
    : m_client(client),
      m_reports(reports),
      m_api(std::move(api)),
      m_method(std::move(method)),
      m_timeoutSeconds(timeoutSeconds) {}

void RequestFlight::Send(const std::optional<std::string>& plain, const TextMap& headerDict,
                         const std::string& platform, std::function<void()> onDone) {
  const std::string base = m_client.GetUrl();
  // Noted before a GET query is appended, so the report holds the address without the record's
  // data.
  Note("url_adress", base + m_api);
  engine::WebRequest request = SpawWebRequest(base + m_api, m_method, m_timeoutSeconds);
  if (const ZTConfig* config = ZTConfig::Instance(); config && config->maxAnswerBytes > 0)
    request.maxResponseBytes = static_cast<std::size_t>(config->maxAnswerBytes);
  std::string sign;
  if (plain) {
    // The signature covers the plain text, before enciphering; without a record it stays empty and
    // the header is sent all the same.
    sign = StringCategory::MD5(*plain);
    if (m_method == "GET") {
      // The query goes straight onto the URL, so a GET path has to end with its parameter name, as
      // in "/api/v1/account?cdata=". A failure is only remembered here and acted on once the
      // headers are set.
      const auto enciphered = m_client.Encrypt(*plain);
      const auto urlSafe = enciphered ? StringCategory::URLSafe(*enciphered) : std::nullopt;
      if (urlSafe) request.url += *urlSafe;
      else m_buildError = "the query cannot be enciphered";
      engine::log::Info("请求:{}", request.url);
    } else {
      engine::log::Info("请求:{}  body:{}", request.url, CredentialMask::Blank(*plain));
      if (auto enciphered = m_client.Encrypt(*plain)) request.body = std::move(*enciphered);
      else m_buildError = "the body cannot be enciphered";
    }
  }
  if (base.empty()) m_buildError = "the service has no base URL";

  for (const auto& [name, value] : headerDict) request.headers.emplace_back(name, value);
  bool ownAuthorization = false;
  for (const auto& [name, value] : headerDict) ownAuthorization |= name == "Authorization" && !value.empty();
  // A non-empty Authorization from the caller wins. An empty one counts as none and is overwritten
  // with the login token, not sent beside it.
  if (!ownAuthorization) SetHeader(request.headers, "Authorization", VornNet::token);
  request.headers.emplace_back("platform", platform);
  request.headers.emplace_back("rid", RandomRid());
  request.headers.emplace_back("odid", StrategyNet::ODID);
  request.headers.emplace_back("sign", sign);

  // Taken ahead of the early exits, because Read subtracts it for requests that were never sent as
  // well.
  m_startTime = TimeStamp();
  auto done = [onDone = std::move(onDone)](const engine::WebResponse&) { onDone(); };
  engine::App* app = engine::App::Current();
  if (!app) {
    // Nothing would ever pump the request: it fails here and now.
    m_buildError = "no app runs the frame loop";
    engine::log::Error("request {} not sent: {}", m_api, m_buildError);
    // onDone runs before Send returns, with m_operation still null; Read takes that as the sign to
    // report m_buildError with code 0.
    done(engine::WebResponse{});
    return;
  }
  engine::WebClient& web = engine::WebClient::Of(*app);
  if (!m_buildError.empty()) {
    engine::log::Error("request {} not sent: {}", m_api, m_buildError);
    m_operation = web.Reject(m_buildError, std::move(done));
    return;
  }
  if (const ZTConfig* config = ZTConfig::Instance(); config && !config->caFile.empty()) web.SetCaFile(config->caFile);
  m_operation = web.Send(std::move(request), std::move(done));
}

void RequestFlight::PrepareTransport(IZTRequest& client) {
  if (engine::App* app = engine::App::Current()) engine::WebClient::Of(*app);
  client.GetUrl();
}

engine::WebRequest RequestFlight::SpawWebRequest(const std::string& url, const std::string& method,
                                                 float timeoutSeconds) {
  engine::WebRequest request;
  request.url = url;
  request.method = method;
  request.timeoutSeconds = timeoutSeconds;
  return request;
}

void RequestFlight::Note(const char* key, std::string value) { m_report[key] = std::move(value); }

RequestFlight::Answer RequestFlight::Read(bool hasCallback) {
  Note("response_time", std::to_string(TimeStamp() - m_startTime));
  Answer answer;
  if (!m_operation) {
    Fail(answer, m_buildError, 0, std::string());
    return answer;
  }
  const engine::WebResponse& response = m_operation->response();
  // Failures are sorted out before the callback is considered, so they are logged and reported
  // even when nobody waits. A 404 gives code 404, while a 200 without a callback ends as Unread
  // with code 0.
  if (response.status >= 400 || response.transportFailed()) {
    std::string text = response.body;
    // Error texts may be plain or enciphered: only Base64 text is deciphered, and if that fails
    // the raw text is kept.
    if (!text.empty() && StringCategory::IsBase64String(text))
      if (auto deciphered = m_client.Decrypt(text)) text = std::move(*deciphered);
    Fail(answer, response.error, static_cast<std::int32_t>(response.status), std::move(text));
    return answer;
  }
  if (!hasCallback) {
    answer.outcome = Outcome::Unread;
    return answer;
  }
  // Set before deciphering, because the branch below and ParseFailed both report this status.
  answer.code = static_cast<std::int32_t>(response.status);
  auto plain = m_client.Decrypt(response.body);
  if (!plain) {
    engine::log::Error("<color=red>服务器报错=>{}:the answer cannot be deciphered</color>", m_api);
    engine::log::Error("<color=red>报错详情:{}</color>", CredentialMask::ForLog(response.body));
    answer.msg = response.body;
    Note("response_code", std::to_string(answer.code));
    Note("status_result", "0");
    Note("status_msg", answer.msg);
    return answer;
  }
  answer.outcome = Outcome::Readable;
  answer.plain = std::move(*plain);
  return answer;
}

// The transport error goes to the log alone; the report's status_msg is the answer text.
void RequestFlight::Fail(Answer& answer, const std::string& transportError, std::int32_t status, std::string text) {
  engine::log::Info("<color=red>服务器报错=>{}:{}</color>", m_api, transportError);
  engine::log::Info("<color=red>报错详情:{}</color>", CredentialMask::ForLog(text));
  answer.outcome = Outcome::Failure;
  answer.code = status;
  answer.msg = std::move(text);
  Note("response_code", std::to_string(status));
  Note("status_result", "0");
  Note("status_msg", answer.msg);
}

// Needs an answer that Read made Readable: code still holds the HTTP status and plain the text. A
// 200 with unparsable text is thus reported as response_code "200" with status_result "0".
void RequestFlight::ParseFailed(const std::string& reason, Answer& answer) {
  engine::log::Error("<color=red>服务器报错=>{}:the answer is not the expected JSON ({})</color>", m_api,
                     engine::log::Excerpt(reason));
  engine::log::Error("<color=red>报错详情:{}</color>", CredentialMask::ForLog(answer.plain));
  answer.outcome = Outcome::Failure;
  answer.msg = std::move(answer.plain);
  answer.plain.clear();
  Note("response_code", std::to_string(answer.code));
  Note("status_result", "0");
  Note("status_msg", answer.msg);
}

void RequestFlight::LogEnvelope(std::int32_t code, const std::string& plain) {
  if (code != 0) engine::log::Info("<color=red>服务器报错=>:{}</color>", CredentialMask::ForLog(plain));
  else engine::log::Info("返回:{}", CredentialMask::ForLog(plain));
}

// The code is the envelope's own, where 0 means success: 0 notes "1" and no message, while 7 notes
// "0", the message and "7".
void RequestFlight::ReportEnvelope(std::int32_t code, const std::string& msg) {
  Note("status_result", code == 0 ? "1" : "0");
  if (code != 0) Note("status_msg", msg);
  Note("response_code", std::to_string(code));
}

void RequestFlight::Finish() {
  if (m_reports) m_reports->OnReportCreated(m_report);
}

std::int64_t RequestFlight::TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The offset is in seconds: at UTC+2 it adds 7200 * 1000 ms. It cancels out in a difference as
  // long as both stamps share it.
  return sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}
