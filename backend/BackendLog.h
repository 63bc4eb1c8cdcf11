#pragma once
// Where the backend's log lines go. The program writes them straight to the engine log; the game's embedded
// backend hands them to a sink that passes them on from the main thread. Lines never hold a key, token,
// payout account or request body.
#include <functional>
#include <string>
#include <utility>

#include "engine/log/Log.h"

class BackendLog {
 public:
  using Sink = std::function<void(engine::log::Level, std::string)>;

  // Empty: the engine log, from whichever thread serves the request.
  explicit BackendLog(Sink sink = {}) : m_sink(std::move(sink)) {}

  template <class... Args> void Debug(fmt::format_string<Args...> f, Args&&... a) const {
    if (Wanted(engine::log::Level::Debug)) Write(engine::log::Level::Debug, fmt::format(f, std::forward<Args>(a)...));
  }
  template <class... Args> void Info(fmt::format_string<Args...> f, Args&&... a) const {
    if (Wanted(engine::log::Level::Info)) Write(engine::log::Level::Info, fmt::format(f, std::forward<Args>(a)...));
  }
  template <class... Args> void Warn(fmt::format_string<Args...> f, Args&&... a) const {
    if (Wanted(engine::log::Level::Warn)) Write(engine::log::Level::Warn, fmt::format(f, std::forward<Args>(a)...));
  }
  template <class... Args> void Error(fmt::format_string<Args...> f, Args&&... a) const {
    if (Wanted(engine::log::Level::Error)) Write(engine::log::Level::Error, fmt::format(f, std::forward<Args>(a)...));
  }

 private:
  // Lines below the log's level are not even made: the server notes every request at debug.
  static bool Wanted(engine::log::Level level) { return level >= engine::log::GetLevel(); }
  void Write(engine::log::Level level, std::string message) const {
    message.insert(0, "backend: ");
    if (m_sink) m_sink(level, std::move(message));
    else engine::log::Write(level, message);
  }
  Sink m_sink;
};
