/*
 * Answers the native helper's static calls by matching the method name in one chain: facts come
 * from the struct given at construction, ids are kept through DataFolderId, and tracked events go
 * to the sink function. Arguments arrive as a list of variants, and the small readers at the top
 * turn a missing or non-text one into an empty string or a JSON null instead of failing. Calls
 * without a result return a default NativeValue.
 */
#include "engine/platform/DesktopNativeUtils.h"

#include <regex>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/internal/DataFolderId.h"

namespace engine {
namespace {

std::filesystem::path DataDir() {
  App* app = App::Current();
  return app ? app->config().dataDir : std::filesystem::path();
}

std::string Text(const std::vector<NativeValue>& args, std::size_t index) {
  if (index >= args.size()) return std::string();
  const auto* text = std::get_if<std::string>(&args[index]);
  return text ? *text : std::string();
}

// Unlike Text, keeps an absent argument apart from an empty one: a missing or non-text value
// becomes null, while "" stays "" in the event.
nlohmann::ordered_json TextOrNull(const std::vector<NativeValue>& args, std::size_t index) {
  if (index >= args.size()) return nullptr;
  const auto* text = std::get_if<std::string>(&args[index]);
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

DesktopNativeUtils::DesktopNativeUtils(DesktopNativeFacts facts) : m_facts(std::move(facts)) {}

std::string DesktopNativeUtils::AdvertisingId() {
  // Matches a lower-case version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a
  // or b. Being static, it is built once and the lambda needs no capture.
  static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return DataFolderId::Keep(DataDir(), "advertising-id", &DataFolderId::RandomUuid,
                            [](const std::string& id) { return std::regex_match(id, uuid); });
}

std::string DesktopNativeUtils::AndroidId() {
  static const std::regex hex("[0-9a-f]{16}");
  return DataFolderId::Keep(DataDir(), "android-id", [] { return DataFolderId::RandomHex(8); },
                            [](const std::string& id) { return std::regex_match(id, hex); });
}

NativeValue DesktopNativeUtils::CallStatic(std::string_view method, const std::vector<NativeValue>& args) {
  if (method == "country") return m_facts.country;
  if (method == "aid") return AndroidId();
  if (method == "gaid") return AdvertisingId();
  if (method == "gaidAsyn") {
    if (!m_facts.gaidReceiverObject.empty())
      NativeBridge::SendMessage(m_facts.gaidReceiverObject, m_facts.gaidReceiverMethod, AdvertisingId());
    return {};
  }
  if (method == "versionCode") return m_facts.versionCode;
  if (method == "isv" || method == "isw" || method == "isr" || method == "isa") return false;
  if (method == "initSdk") {
    // The app key and the user stay out of the log.
    log::Info("native tracker started (channel {})", Text(args, 1));
    return {};
  }
  if (method == "trackEvent") {
    Track(args);
    return {};
  }
  if (method == "sendEmail") {
    UrlOpener::Open(UrlOpener::MailTo(Text(args, 0), Text(args, 1), Text(args, 2)));
    return {};
  }
  log::Warn("native helper: no method {}", method);
  return {};
}

void DesktopNativeUtils::Track(const std::vector<NativeValue>& args) {
  if (!m_facts.track) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["eventId"] = TextOrNull(args, 1);
  params["eventValue"] = TextOrNull(args, 2);
  params["configVersionId"] = TextOrNull(args, 3);
  // Seven or more arguments carry the status and error text at 4 and 5, which moves the event info
  // to 6. With five, the info is at 4 and the status and error keys are left out of the object
  // altogether.
  if (args.size() >= 7) {
    params["eventStatus"] = TextOrNull(args, 4);
    params["errorMsg"] = TextOrNull(args, 5);
  }
  params["eventInfo"] = TextOrNull(args, args.size() >= 7 ? 6 : 4);
  m_facts.track(Text(args, 0), std::move(params));
}

}  // namespace engine
