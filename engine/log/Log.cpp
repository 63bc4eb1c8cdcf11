/*
 * Filters messages by level and hands those that pass to the console, the optional file and the
 * listeners. Write does this work: it tests the level before locking, then keeps the mutex while
 * sinks and listeners run, so a slow listener holds up other threads that log. Messages containing
 * '<' go through the functions of RichText.h for the sinks, while listeners get the text as it was
 * written. The state is built on first use and shared by all functions here.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/log/RichText.h"

namespace engine::log {
namespace {

// Colours only for a person at a terminal that takes them (https://no-color.org: NO_COLOR turns them off).
bool ConsoleTakesColours() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  // An empty NO_COLOR counts as unset, and a missing TERM does not rule colours out.
  return ::isatty(STDERR_FILENO) == 1 && !(noColour && *noColour) && !(term && std::strcmp(term, "dumb") == 0);
}

// Lines come from any thread (a server's workers log too). The sinks and the listener change under the lock
// and are used under it, so a listener is never called after SetListener has replaced it; it is a recursive
// lock because a listener may log.
struct State {
  // Atomic because the level is read without the mutex.
  std::atomic<Level> level = Level::Info;
  std::recursive_mutex mutex;
  // spdlog registers this logger by name and throws if the name is taken, so State must be
  // constructed only once.
  std::shared_ptr<spdlog::logger> console = spdlog::stderr_color_mt("mosaic");
  std::shared_ptr<spdlog::logger> file;
  Listener listener = nullptr;
  void* listenerUser = nullptr;
  struct Extra {
    int id;
    Listener listener;
    void* user;
  };
  std::vector<Extra> extras;
  int lastExtraId = 0;
  bool consoleColours = ConsoleTakesColours();
  State() {
    console->set_pattern("%H:%M:%S.%e %^%L%$ %v");
    // Lets everything through, since Write has already filtered; spdlog's default of info would
    // drop debug lines.
    console->set_level(spdlog::level::trace);
  }
};

State& state() {
  static State s;
  return s;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

void SetLevel(Level level) { state().level = level; }
Level GetLevel() { return state().level.load(std::memory_order_relaxed); }

bool AddFileSink(const std::filesystem::path& path) {
  try {
    // Opening the file happens before the lock and before the old logger is replaced, so a failure
    // leaves an earlier file sink working.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string());
    auto logger = std::make_shared<spdlog::logger>("mosaic-file", sink);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
    logger->set_level(spdlog::level::trace);
    // Lines below Warn may sit in the buffer until a warning or CloseFileSink flushes them.
    logger->flush_on(spdlog::level::warn);
    const std::lock_guard lock(state().mutex);
    state().file = std::move(logger);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    Write(Level::Error, fmt::format("log file {} cannot be opened: {}", path.string(), e.what()));
    return false;
  }
}

void CloseFileSink() {
  const std::lock_guard lock(state().mutex);
  if (state().file) state().file->flush();
  state().file.reset();
}

void Write(Level level, std::string_view message) {
  State& s = state();
  // Off is a threshold and not a level to write at. As a threshold it drops everything, because
  // even Error compares lower.
  if (level < s.level || level == Level::Off) return;
  const std::lock_guard lock(s.mutex);
  if (message.find('<') == std::string_view::npos) {
    // The message is passed as an argument, so braces in it are not taken for format fields.
    s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
  } else {
    const std::string plain = StripTags(message);
    s.console->log(ToSpd(level), "{}", s.consoleColours ? TagsToAnsi(message) : plain);
    if (s.file) s.file->log(ToSpd(level), "{}", plain);
  }
  if (s.listener) s.listener(level, message, s.listenerUser);
  if (s.extras.empty()) return;
  // Working on a copy means that a listener removed by another during this round still gets this
  // line, so its user pointer must stay valid until the round is over.
  const std::vector<State::Extra> extras = s.extras;  // a listener may remove itself
  for (const State::Extra& extra : extras) extra.listener(level, message, extra.user);
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // text[cut] is the first byte left out. If a two-byte character fills bytes 299 and 300 and
  // maxBytes is 300, byte 300 is a continuation byte, so the cut moves back to 299 and the whole
  // character goes.
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return fmt::format("{}... ({} bytes)", text.substr(0, cut), text.size());
}

void SetListener(Listener listener, void* user) {
  const std::lock_guard lock(state().mutex);
  state().listener = listener;
  state().listenerUser = user;
}

int AddListener(Listener listener, void* user) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  s.extras.push_back({++s.lastExtraId, listener, user});
  return s.lastExtraId;
}

void RemoveListener(int id) {
  const std::lock_guard lock(state().mutex);
  std::erase_if(state().extras, [id](const State::Extra& extra) { return extra.id == id; });
}

}  // namespace engine::log
