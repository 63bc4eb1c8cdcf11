#pragma once
// Generic base of the three service clients (T is the client itself): turns a request record into a URL and
// body, adds the common headers and the signature, sends it as a task of the main loop, and hands the
// deciphered, parsed answer to the caller's callback on the main loop. Every outcome reaches the callback.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/net/IZTRequest.h"
#include "rewardsdk/net/QualityReportDelegate.h"
#include "rewardsdk/net/RequestComplete.h"
#include "rewardsdk/net/RequestFlight.h"
#include "rewardsdk/wire/TextMap.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/WireQuery.h"

template <class T>
class ZTRequestMgr : public engine::Component, public IZTRequest {
 public:
  static constexpr const char* Authorization = "Authorization";
  static constexpr const char* HEARDER_SIGN = "sign";
  static constexpr const char* HEARDER_ODID = "odid";
  static constexpr const char* HEARDER_RID = "rid";
  static constexpr const char* HEARDER_PLATFORM = "platform";
  static constexpr const char* METHOD_GET = "GET";
  static constexpr const char* METHOD_POST = "POST";
  static constexpr const char* SYMBOL_EQUAL = "=";
  static constexpr const char* SYMBOL_AND = "&";
  static constexpr const char* REPORT_URL = "url_adress";
  static constexpr const char* REPORT_CODE = "response_code";
  static constexpr const char* REPORT_TIME = "response_time";
  static constexpr const char* REPORT_RESULT = "status_result";
  static constexpr const char* REPORT_MSG = "status_msg";

  // The client of this service; null before it is created and after it is destroyed.
  static T* Instance() { return static_cast<T*>(s_instance.Get()); }

  TextMap HeaderDict;  // fixed headers, filled by Init, sent in insertion order
  QualityReportDelegate* reportDelegate = nullptr;  // owned by the SDK's start-up, which outlives the clients
  std::string platform = "1";                       // "2" on iOS
  float timeoutSeconds = 10.0f;

  // Starts one request and returns at once; the callback runs on the main loop in a later frame. GET sends the record's properties as an enciphered query; POST
  // sends its JSON text enciphered. The callback's record type U picks the answer record.
  template <class U, class R>
  void StartRequest(const R& data, std::string api, RequestComplete<U> requestDelegate, std::string method = METHOD_POST) {
    std::string plain = method == METHOD_GET ? WireQuery::Write(data) : WireJson::Dump(data);
    Request<U>(std::move(plain), std::move(api), std::move(requestDelegate), std::move(method));
  }
  // A request without a record: base URL + api verbatim, no body, an empty signature.
  template <class U>
  void StartRequest(std::nullptr_t, std::string api, RequestComplete<U> requestDelegate, std::string method = METHOD_POST) {
    Request<U>(std::nullopt, std::move(api), std::move(requestDelegate), std::move(method));
  }

  static std::int64_t GetTimeStamp() { return RequestFlight::TimeStamp(); }

  void Awake() override { RequestFlight::PrepareTransport(*this); }

 protected:
  ZTRequestMgr() {
    s_instance = this;
    if (DeviceUtil::Platform() == RuntimePlatform::IPhone) platform = "2";
  }

 private:
  // The task of one request: built and sent now, completed by the web client's frame hook once the answer
  // is in, whether or not this client's object is active then.
  template <class U>
  void Request(std::optional<std::string> plain, std::string api, RequestComplete<U> requestDelegate,
               std::string method) {
    auto flight = std::make_shared<RequestFlight>(*this, reportDelegate, std::move(api), std::move(method),
                                                  timeoutSeconds);
    engine::Ref<ZTRequestMgr> self(this);
    flight->Send(plain, HeaderDict, platform, [self, flight, requestDelegate = std::move(requestDelegate)] {
      // A client destroyed with its scene takes its requests along.
      if (self) Complete<U>(*flight, requestDelegate);
    });
  }

  template <class U>
  static void Complete(RequestFlight& flight, const RequestComplete<U>& requestDelegate) {
    RequestFlight::Answer answer = flight.Read(static_cast<bool>(requestDelegate));
    if (answer.outcome == RequestFlight::Outcome::Readable) {
      U record{};
      std::string reason;
      if (WireJson::Parse(answer.plain, record, &reason)) {
        flight.LogEnvelope(record.code, answer.plain);
        requestDelegate(record.code == 0, record);
        flight.ReportEnvelope(record.code, record.msg);
        flight.Finish();
        return;
      }
      flight.ParseFailed(reason, answer);
    }
    if (answer.outcome == RequestFlight::Outcome::Failure && requestDelegate) {
      U record{};
      record.code = answer.code;
      record.msg = answer.msg;
      requestDelegate(false, record);
    }
    flight.Finish();
  }

  // Held as the base: the client is not yet a whole T while this constructor runs.
  static inline engine::Ref<ZTRequestMgr> s_instance;
};
