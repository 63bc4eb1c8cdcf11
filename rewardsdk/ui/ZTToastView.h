#pragma once
// The SDK's two-second message. Until the view framework is built the message only reaches the log.
#include <string>

#include "engine/log/Log.h"

class ZTToastView {
 public:
  static void Show(const std::string& str, float /*duration*/ = 2.0f) { engine::log::Warn("toast: {}", str); }
};
