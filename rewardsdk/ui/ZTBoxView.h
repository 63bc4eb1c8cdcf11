#pragma once
#include <functional>

class ZTBoxView {
 public:
  using LifecycleDelegate = std::function<void(bool)>;
  static void Triggered(const LifecycleDelegate* /*lifecycle*/) {}
};
