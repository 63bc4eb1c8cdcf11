#pragma once
// Single-line log with levels, a filter, a console sink (stderr) and an optional file sink. Rich-text tags
// in a message ("<color=red>...</color>", see RichText.h) become terminal colours on the console when stderr
// is a terminal, and are dropped otherwise and in the file. Any thread may write; lines go out one at a time,
// each to every listener before the next.
#include <spdlog/fmt/fmt.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error, Off };

// Messages below this level are dropped. Default: Info.
void SetLevel(Level level);
Level GetLevel();
// Adds a file sink appending to `path`; returns false (and logs why) when the file cannot be opened.
bool AddFileSink(const std::filesystem::path& path);
void CloseFileSink();

void Write(Level level, std::string_view message);

template <class... Args> void Debug(fmt::format_string<Args...> f, Args&&... a) {
  if (GetLevel() <= Level::Debug) Write(Level::Debug, fmt::format(f, std::forward<Args>(a)...));
}
template <class... Args> void Info(fmt::format_string<Args...> f, Args&&... a) {
  if (GetLevel() <= Level::Info) Write(Level::Info, fmt::format(f, std::forward<Args>(a)...));
}
template <class... Args> void Warn(fmt::format_string<Args...> f, Args&&... a) {
  if (GetLevel() <= Level::Warn) Write(Level::Warn, fmt::format(f, std::forward<Args>(a)...));
}
template <class... Args> void Error(fmt::format_string<Args...> f, Args&&... a) {
  if (GetLevel() <= Level::Error) Write(Level::Error, fmt::format(f, std::forward<Args>(a)...));
}

// Outside text (an answer, a value from a server) as it goes into a log line: at most `maxBytes` of it, cut
// between UTF-8 characters, with the full length noted when it was cut, so no input makes a line long.
inline constexpr std::size_t kExcerptBytes = 300;
std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

// Lets tests and the debug console see every line that passes the filter, tags and all.
using Listener = void (*)(Level, std::string_view, void* user);
void SetListener(Listener listener, void* user);
// Further listeners beside that one (the debug console keeps the lines it shows). The id removes it.
int AddListener(Listener listener, void* user);
void RemoveListener(int id);

}  // namespace engine::log
