#pragma once
// Callbacks of the device bridge.
#include <functional>
#include <string>

class BridgeDelegate {
 public:
  // The asynchronous answer of the advertising id.
  using OnGaId = std::function<void(const std::string& id)>;
};
