/*
 * Moves log lines from the threads that make them to one thread that writes them to the engine
 * log. The sink made by Log queues each line under the mutex; Run takes the whole queue at once
 * and writes it unlocked.
 */
#include "backend/BackendLogWriter.h"

BackendLogWriter::BackendLogWriter() : m_thread([this] { Run(); }) {}

BackendLogWriter::~BackendLogWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

BackendLog BackendLogWriter::Log() {
  return BackendLog([this](engine::log::Level level, std::string line) {
    bool wasEmpty = false;
    {
      std::lock_guard lock(m_mutex);
      wasEmpty = m_lines.empty();
      m_lines.emplace_back(level, std::move(line));
    }
    // The writer sleeps only on an empty queue.
    if (wasEmpty) m_wake.notify_one();
  });
}

void BackendLogWriter::Run() {
  std::vector<std::pair<engine::log::Level, std::string>> batch;
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || !m_lines.empty(); });
    // Empty here means stopping, so lines still queued are written first.
    if (m_lines.empty()) return;
    batch.swap(m_lines);
    lock.unlock();
    for (const auto& [level, line] : batch) engine::log::Write(level, line);
    batch.clear();
    lock.lock();
  }
}
