#pragma once
// The reward box (the red envelope offered when a level is passed). Only the entries the SDK and the game
// call exist so far: the box itself, its gate timer and its views are not built yet, so a passed level
// offers no box and setting the box up does nothing.
#include <functional>

class ZTBoxView {
 public:
  using LifecycleDelegate = std::function<void(bool)>;
  static void Init() {}
  static void Triggered(const LifecycleDelegate* /*lifecycle*/) {}
};
