#pragma once
// Calls into the phone platform: binds a native class by its fully qualified name. An Android build binds
// the Java class through JNI; elsewhere the classes a program provides stand in (the game provides
// DesktopNativeUtils for its helper class, so the phone paths run on a desktop), and tests install a
// binder that records the calls.
//   engine::NativeBridge::Provide("org.example.Utils", [] { return std::make_shared<MyUtils>(); });
//   std::shared_ptr<engine::NativeClass> utils = engine::NativeBridge::Bind("org.example.Utils");
#include <functional>
#include <memory>
#include <string_view>

#include "engine/platform/NativeClass.h"

namespace engine {

class NativeBridge {
 public:
  using Factory = std::function<std::shared_ptr<NativeClass>()>;
  using Binder = std::function<std::shared_ptr<NativeClass>(std::string_view className)>;

  // Null, after one log line, when the platform has no class of that name.
  static std::shared_ptr<NativeClass> Bind(std::string_view className);
  // A desktop stand-in for a native class: Bind makes one with `factory`.
  static void Provide(std::string_view className, Factory factory);
  // Replaces how classes are bound (tests); null restores the provided classes.
  static void SetBinder(Binder binder);

  // The native side's message to the scene object named `objectName`: delivered at the start of the next
  // frame to its components that are NativeMessageReceivers; dropped, logged, when no such object exists.
  static void SendMessage(std::string_view objectName, std::string_view method, std::string_view text);
};

}  // namespace engine
