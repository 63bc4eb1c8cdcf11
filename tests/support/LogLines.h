#pragma once
// Collects the log lines written while it lives, tags and all, from any thread (a test backend logs from its
// own). Beside other listeners, so two collectors in one test both see every line.
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace testsupport {

class LogLines {
 public:
  LogLines() : m_listener(engine::log::AddListener(&LogLines::Take, this)) {}
  ~LogLines() { engine::log::RemoveListener(m_listener); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // How many lines contain `part`.
  int Count(std::string_view part) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                          [part](const std::string& line) { return line.find(part) != std::string::npos; }));
  }
  bool Has(std::string_view part) const { return Count(part) > 0; }
  std::vector<std::string> lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  size_t size() const {
    std::lock_guard lock(m_mutex);
    return m_lines.size();
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
  }

 private:
  static void Take(engine::log::Level, std::string_view line, void* self) {
    auto* me = static_cast<LogLines*>(self);
    std::lock_guard lock(me->m_mutex);
    me->m_lines.emplace_back(line);
  }
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
  int m_listener;
};

}  // namespace testsupport
