/*
 * Answers device questions by calling static methods of the Android helper, or with fixed values
 * on other platforms. Init creates the bridge object and starts Controller under it, which binds
 * the helper; queries then reach it through Call, and CallText and CallFlag convert the answer.
 */
#include "rewardsdk/services/DUZURBridge.h"

#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/UrlOpener.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/services/Controller.h"

namespace {

bool OnAndroid() { return DeviceUtil::Platform() == RuntimePlatform::Android; }

// Looked up anew for each call, so nothing here goes stale when Controller is gone. The returned
// shared pointer keeps the helper alive while the call runs.
std::shared_ptr<engine::NativeClass> Utils() {
  Controller* controller = Controller::Instance.Get();
  return controller ? controller->AndroidUtils : nullptr;
}

engine::NativeValue Call(const char* method, const std::vector<engine::NativeValue>& args = {}) {
  const auto utils = Utils();
  return utils ? utils->CallStatic(method, args) : engine::NativeValue{};
}

// get_if yields null for an answer of another type, so a mismatch becomes an empty text here, and
// false in CallFlag, instead of an exception.
std::string CallText(const char* method) {
  const engine::NativeValue value = Call(method);
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

bool CallFlag(const char* method) {
  const engine::NativeValue value = Call(method);
  const auto* flag = std::get_if<bool>(&value);
  return flag && *flag;
}

}  // namespace

void DUZURBridge::Init() {
  if (s_initialized) return;
  // Set before the scene is searched, so finding an existing bridge object also counts as
  // initialised.
  s_initialized = true;
  engine::Scene& scene = engine::Scene::Active();
  if (scene.Find("DUZURBridge")) return;
  engine::GameObject* bridge = scene.CreateObject("DUZURBridge");
  bridge->AddComponent<DUZURBridge>();
  // Start sets Controller::Instance, through which Utils finds the helper, and StartInit fills
  // AndroidUtils; a query reaches Android only after both.
  Controller::Start(&bridge->transform())->StartInit();
  scene.DontDestroyOnLoad(bridge);
}

std::string DUZURBridge::GetCountry() { return OnAndroid() ? CallText("country") : "US"; }
std::string DUZURBridge::GetUUID() { return OnAndroid() ? "" : "234324-sfad-34234"; }
std::string DUZURBridge::GetAID() { return OnAndroid() ? CallText("aid") : ""; }
std::string DUZURBridge::GetGAID() { return OnAndroid() ? CallText("gaid") : ""; }

void DUZURBridge::GetGAIDAsyn(const BridgeDelegate::OnGaId& onGaId) {
  // The delegate is stored before the native call, so it is in place when the answer comes. Only
  // one is kept: a second request replaces the first one's delegate.
  if (Controller* controller = Controller::Instance.Get()) controller->onGaIdDelegate = onGaId;
  if (OnAndroid()) {
    Call("gaidAsyn");
    return;
  }
  if (onGaId) onGaId("");
}

std::string DUZURBridge::GetVersionCode() {
  if (!OnAndroid()) return "10";
  const engine::NativeValue value = Call("versionCode");
  // The helper's answer is read as a 32-bit integer, so 41 becomes "41"; an answer of another type
  // gives an empty text.
  const auto* number = std::get_if<std::int32_t>(&value);
  return number ? std::to_string(*number) : std::string();
}

// The platform test comes first, so off Android the helper is not asked and these four flags are
// false.
bool DUZURBridge::IsVPN() { return OnAndroid() && CallFlag("isv"); }
bool DUZURBridge::IsAgency() { return OnAndroid() && CallFlag("isw"); }
bool DUZURBridge::IsRooted() { return OnAndroid() && CallFlag("isr"); }
bool DUZURBridge::IsDebug() { return OnAndroid() && CallFlag("isa"); }

void DUZURBridge::SendEmail(const std::string& _email, const std::string& _title, const std::string& _content) {
  // With version 1.2.0 and the title "Help", the subject is kProductName followed by
  // "_V1.2.0_Help".
  const std::string subject = std::string(kProductName) + "_V" + DeviceUtil::VersionName() + "_" + _title;
  switch (DeviceUtil::Platform()) {
    case RuntimePlatform::Android: Call("sendEmail", {_email, subject, _content}); break;
    case RuntimePlatform::IPhone: break;
    case RuntimePlatform::Desktop: engine::UrlOpener::Open(engine::UrlOpener::MailTo(_email, subject, _content)); break;
  }
}
