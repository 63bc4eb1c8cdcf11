#pragma once
// The reward box (the red envelope offered when a level is passed). Only the entry the game calls exists so
// far: the box itself, its gate timer and its views are not built yet, so a passed level offers no box.
#include <functional>

class ZTBoxView {
 public:
  using LifecycleDelegate = std::function<void(bool)>;
  static void Triggered(const LifecycleDelegate* /*lifecycle*/) {}
};
