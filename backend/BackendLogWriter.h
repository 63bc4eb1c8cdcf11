#pragma once
// The program's log lines written by a thread of their own: a request hands its line over and goes on, and
// never waits for the terminal or the log file (or for another request writing there). Lines keep their order;
// the ones still queued are written when the writer goes, so a clean stop loses none (a killed process may lose
// the last few milliseconds of them).
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/BackendLog.h"

class BackendLogWriter {
 public:
  BackendLogWriter();
  ~BackendLogWriter();
  BackendLogWriter(const BackendLogWriter&) = delete;
  BackendLogWriter& operator=(const BackendLogWriter&) = delete;

  // A log whose lines go through this writer; it must not outlive the writer.
  BackendLog Log();

 private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::pair<engine::log::Level, std::string>> m_lines;
  bool m_stopping = false;
  std::thread m_thread;
};
