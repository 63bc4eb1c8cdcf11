#pragma once
// A class of the phone's native side (on Android a Java class) whose static methods the game calls through
// the native bridge. Arguments and answers are texts, flags or integers; an absent text is `std::monostate`.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using NativeValue = std::variant<std::monostate, bool, std::int32_t, std::string>;

class NativeClass {
 public:
  virtual ~NativeClass() = default;
  // The method's answer; std::monostate for a method that answers nothing or is unknown.
  virtual NativeValue CallStatic(std::string_view method, const std::vector<NativeValue>& args) = 0;
};

}  // namespace engine
