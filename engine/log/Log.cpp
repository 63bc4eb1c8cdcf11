#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/log/RichText.h"

namespace engine::log {
namespace {

// Colours only for a person at a terminal that takes them (https://no-color.org: NO_COLOR turns them off).
bool ConsoleTakesColours() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return ::isatty(STDERR_FILENO) == 1 && !(noColour && *noColour) && !(term && std::strcmp(term, "dumb") == 0);
}

struct State {
  Level level = Level::Info;
  std::shared_ptr<spdlog::logger> console = spdlog::stderr_color_mt("mosaic");
  std::shared_ptr<spdlog::logger> file;
  Listener listener = nullptr;
  void* listenerUser = nullptr;
  bool consoleColours = ConsoleTakesColours();
  State() {
    console->set_pattern("%H:%M:%S.%e %^%L%$ %v");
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
Level GetLevel() { return state().level; }

bool AddFileSink(const std::filesystem::path& path) {
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string());
    auto logger = std::make_shared<spdlog::logger>("mosaic-file", sink);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
    state().file = std::move(logger);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    Write(Level::Error, fmt::format("log file {} cannot be opened: {}", path.string(), e.what()));
    return false;
  }
}

void CloseFileSink() {
  if (state().file) state().file->flush();
  state().file.reset();
}

void Write(Level level, std::string_view message) {
  State& s = state();
  if (level < s.level || level == Level::Off) return;
  if (message.find('<') == std::string_view::npos) {
    s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
  } else {
    const std::string plain = StripTags(message);
    s.console->log(ToSpd(level), "{}", s.consoleColours ? TagsToAnsi(message) : plain);
    if (s.file) s.file->log(ToSpd(level), "{}", plain);
  }
  if (s.listener) s.listener(level, message, s.listenerUser);
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return fmt::format("{}... ({} bytes)", text.substr(0, cut), text.size());
}

void SetListener(Listener listener, void* user) {
  state().listener = listener;
  state().listenerUser = user;
}

}  // namespace engine::log
