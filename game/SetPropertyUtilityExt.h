#pragma once
// Set-if-changed helpers for widgets that repaint only on a change.
#include <memory>

#include "engine/core/Math.h"

class SetPropertyUtilityExt {
 public:
  static bool SetColor(engine::Color& currentValue, const engine::Color& newValue) {
    if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
        currentValue.a == newValue.a)
      return false;
    currentValue = newValue;
    return true;
  }

  // References compare by identity.
  template <class T>
  static bool SetClass(std::shared_ptr<T>& currentValue, const std::shared_ptr<T>& newValue) {
    if ((!currentValue && !newValue) || (currentValue && currentValue == newValue)) return false;
    currentValue = newValue;
    return true;
  }
};
