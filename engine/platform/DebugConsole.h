#pragma once
// The in-game debug console: keeps the recent log lines and product analytics events, filters them by
// level and text, and runs typed commands ("level 3", "help"). Started once by the game; in a window
// DebugConsoleOverlay draws it on top of the frame, toggled with the backquote key. Commands are the
// game's; the console brings "help", "clear" and "fps".
//   DebugConsole::Start();
//   DebugConsole::RegisterCommand("coins", "coins N: adds N coins", [](const DebugConsole::Args& args) { ... });
//   DebugConsole::Execute("coins 500");
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

// One line of text: a log line, reply or command of several lines is kept as several.
struct ConsoleLine {
  enum class Kind { Log, Command, Reply };
  Kind kind = Kind::Log;
  log::Level level = log::Level::Info;
  std::string text;
};

// A rectangle of the frame in pixels, from its top left corner.
struct ConsoleRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

class DebugConsole {
 public:
  static constexpr std::size_t kMaxLines = 2000;
  static constexpr std::size_t kMaxEvents = 500;

  using Args = std::vector<std::string>;
  // The reply shown under the command; `ok` false shows it as an error.
  struct Reply {
    std::string text;
    bool ok = true;
  };
  using Command = std::function<Reply(const Args& args)>;

  // Starts keeping lines and events and counting frames; a second Start does nothing.
  static void Start();
  static bool IsStarted();
  // Forgets lines, commands and state (tests, app end).
  static void Stop();

  static void RegisterCommand(const std::string& name, const std::string& usage, Command command);
  // Runs one command line: the first word names the command, the rest are its arguments. The line and
  // its reply join the console's lines and the log.
  static Reply Execute(std::string_view line);

  static bool IsOpen();
  static void SetOpen(bool open);
  static void Toggle();
  static bool showsFps();
  // Frames per second over the last second of frames.
  static double fps();

  static const std::deque<ConsoleLine>& lines();
  // The lines at or above `minLevel` that contain `search` (any case); commands and replies always.
  static std::vector<const ConsoleLine*> Filter(log::Level minLevel, std::string_view search);
  static const std::deque<std::string>& analyticsEvents();
  static void Clear();

  // Where the overlay draws the console in a frame of this size: across the screen's safe area and down
  // 55 % of it from its top, so that no notch or rounded corner covers the title bar and the filter.
  static ConsoleRect WindowRect(float frameWidth, float frameHeight);
};

}  // namespace engine
