#pragma once
// A native class that records every static call with its arguments and answers from a table: the test
// double of the app's native helper on a phone.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/NativeBridge.h"
#include "engine/platform/NativeClass.h"

namespace sdktest {

class RecordingNativeClass : public engine::NativeClass {
 public:
  struct Call {
    std::string method;
    std::vector<engine::NativeValue> args;
  };

  engine::NativeValue CallStatic(std::string_view method, const std::vector<engine::NativeValue>& args) override {
    calls.push_back({std::string(method), args});
    auto it = answers.find(std::string(method));
    return it == answers.end() ? engine::NativeValue{} : it->second;
  }
  std::vector<Call> CallsOf(const std::string& method) const {
    std::vector<Call> found;
    for (const Call& c : calls)
      if (c.method == method) found.push_back(c);
    return found;
  }

  std::map<std::string, engine::NativeValue> answers;
  std::vector<Call> calls;
  std::string boundAs;
};

// Binds `utils` under any name for the life of the object.
class BindRecording {
 public:
  explicit BindRecording(std::shared_ptr<RecordingNativeClass> utils) {
    engine::NativeBridge::SetBinder([utils](std::string_view name) {
      utils->boundAs = std::string(name);
      return std::static_pointer_cast<engine::NativeClass>(utils);
    });
  }
  ~BindRecording() { engine::NativeBridge::SetBinder(nullptr); }
  BindRecording(const BindRecording&) = delete;
  BindRecording& operator=(const BindRecording&) = delete;
};

inline std::string TextOf(const engine::NativeValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (std::holds_alternative<std::monostate>(value)) return "<absent>";
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "<true>" : "<false>";
  return "<" + std::to_string(std::get<std::int32_t>(value)) + ">";
}

inline std::vector<std::string> TextsOf(const std::vector<engine::NativeValue>& values) {
  std::vector<std::string> texts;
  for (const auto& v : values) texts.push_back(TextOf(v));
  return texts;
}

}  // namespace sdktest
