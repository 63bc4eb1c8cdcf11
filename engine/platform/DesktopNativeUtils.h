#pragma once
// Desktop stand-in for the app's native helper class on a phone: device facts, the advertising id (a random
// one kept in the data folder, answered at once and again later as the phone's asynchronous answer), the
// Android id (likewise), mail, and the native tracker's calls, which go to an event sink. Provided to the
// native bridge by the program, so the phone paths of the system run on a desktop.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/NativeClass.h"

namespace engine {

struct DesktopNativeFacts {
  std::string country = "US";
  std::int32_t versionCode = 1;
  // Where the asynchronous advertising id is sent: object and method of NativeBridge::SendMessage.
  std::string gaidReceiverObject;
  std::string gaidReceiverMethod;
  // Where the native tracker's events go; nothing when empty.
  std::function<void(std::string_view event, nlohmann::ordered_json params)> track;
};

class DesktopNativeUtils : public NativeClass {
 public:
  explicit DesktopNativeUtils(DesktopNativeFacts facts);
  NativeValue CallStatic(std::string_view method, const std::vector<NativeValue>& args) override;

  // Kept per data folder (the running app's), so a restart keeps them.
  static std::string AdvertisingId();
  static std::string AndroidId();

 private:
  void Track(const std::vector<NativeValue>& args);
  DesktopNativeFacts m_facts;
};

}  // namespace engine
