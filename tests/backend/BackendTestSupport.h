#pragma once
// What the backend's tests share: the test keys and a recorder of the backend's log lines. A free loopback
// port comes from the test support library (ThrowawayPostgres.h), which the backend benchmark builds too.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "backend/BackendConfig.h"
#include "backend/BackendLog.h"

namespace backendtest {

// Test keys only; every deployment brings its own.
inline BackendConfig TestKeys() {
  BackendConfig config;
  config.appKey = "test-app";
  config.appToken = "test-secret-0123";
  config.PPPPP = "0123456789abcdef";
  config.VVVVV = "fedcba9876543210";
  config.strategyKeySalt = "salt-of-17-chars!";
  return config;
}

// Keeps every line a backend logs through Log(); safe to read while the backend's workers write.
class LineRecorder {
 public:
  BackendLog Log() {
    return BackendLog([this](engine::log::Level, std::string line) {
      std::lock_guard lock(m_mutex);
      m_lines.push_back(std::move(line));
    });
  }
  // How many lines hold `part`.
  int Count(const std::string& part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& line : m_lines) n += line.find(part) != std::string::npos;
    return n;
  }
  bool Contains(const std::string& part) const { return Count(part) > 0; }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

}  // namespace backendtest
