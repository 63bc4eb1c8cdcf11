#pragma once
// A component that hears messages the native side sends to its scene object by name (on Android, a Java
// class answering a call later). NativeBridge::SendMessage delivers them on the main thread.
#include <string>
#include <string_view>

namespace engine {

class NativeMessageReceiver {
 public:
  virtual ~NativeMessageReceiver() = default;
  virtual void OnNativeMessage(std::string_view method, const std::string& text) = 0;
};

}  // namespace engine
