#pragma once
#include <functional>

class Net {
 public:
  static void Init(const std::function<void(bool)>& /*loginComplete*/) {}
};
