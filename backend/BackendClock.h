#pragma once
// Milliseconds since 1970-01-01 UTC; tests pass their own to move time on.
#include <chrono>
#include <cstdint>
#include <functional>

using BackendClock = std::function<std::int64_t()>;

inline std::int64_t SystemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
