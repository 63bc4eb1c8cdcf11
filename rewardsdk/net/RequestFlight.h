#pragma once
// One request of the pipeline from building to its quality report; the non-generic half of ZTRequestMgr.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rewardsdk/net/IZTRequest.h"
#include "rewardsdk/net/QualityReportDelegate.h"
#include "rewardsdk/wire/TextMap.h"

#include "engine/net/WebRequest.h"

namespace engine {
class WebOperation;
}

class RequestFlight {
 public:
  RequestFlight(IZTRequest& client, QualityReportDelegate* reports, std::string api, std::string method,
                float timeoutSeconds);

  // Builds URL, body and signature from the plain record text (a query for GET, JSON otherwise; none without
  // a record), sets the headers in their order and sends; `onDone` runs on the main loop once the answer is
  // in. A request that cannot be built fails as if the transport had.
  void Send(const std::optional<std::string>& plain, const TextMap& headerDict, const std::string& platform,
            std::function<void()> onDone);

  enum class Outcome { Failure, Readable, Unread };
  struct Answer {
    Outcome outcome = Outcome::Failure;
    std::int32_t code = 0;  // Failure: the HTTP status, 0 when no answer arrived
    std::string msg;        // Failure: the answer text
    std::string plain;      // Readable: the deciphered JSON text
  };
  // Once done. Failures (HTTP 400 or more, transport, an answer that cannot be deciphered) are logged and
  // reported here; a success answer is deciphered only when someone waits for it.
  Answer Read(bool hasCallback);
  // A readable answer that does not parse into the expected record becomes a failure.
  void ParseFailed(const std::string& reason, Answer& answer);
  void LogEnvelope(std::int32_t code, const std::string& plain);
  void ReportEnvelope(std::int32_t code, const std::string& msg);
  // Hands the report to its receiver.
  void Finish();

  // Readies what the client's requests travel over when the client is created: the app's web client and,
  // for an "embedded" base URL, the in-process backend. Adding them there, rather than on a first request
  // made from inside the main loop's subsystem phase, keeps the app's subsystem list still while it runs.
  static void PrepareTransport(IZTRequest& client);
  static engine::WebRequest SpawWebRequest(const std::string& url, const std::string& method, float timeoutSeconds);

  // Milliseconds since 1970-01-01 in local wall-clock time; only differences are used.
  static std::int64_t TimeStamp();

 private:
  void Fail(Answer& answer, const std::string& transportError, std::int32_t status, std::string text);
  void Note(const char* key, std::string value);

  IZTRequest& m_client;
  QualityReportDelegate* m_reports;
  std::string m_api;
  std::string m_method;
  float m_timeoutSeconds;
  std::int64_t m_startTime = 0;
  std::string m_buildError;
  std::shared_ptr<const engine::WebOperation> m_operation;
  std::map<std::string, std::string> m_report;
};
