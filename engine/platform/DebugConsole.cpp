/*
 * Gathers log lines, analytics events and frame times into limited queues and runs typed commands
 * from a table of handlers. Start hooks up the log listener, the analytics subscription and a
 * frame counter; Stop undoes the first two and resets all state. Execute keeps a command and its
 * reply as console lines and copies them to the log under a flag that makes the listener skip
 * them. Nothing here draws: the open flag, the lines and the window rectangle are there for an
 * overlay to read.
 */
#include "engine/platform/DebugConsole.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/render/Camera.h"
#include "engine/ui/SafeArea.h"

namespace engine {
namespace {

struct Entry {
  std::string usage;
  DebugConsole::Command command;
};

struct State {
  bool started = false;
  bool open = false;
  bool showFps = false;
  bool echoing = false;  // the console's own log lines, already shown as command and reply
  // This id and the analytics one are what Stop needs to unhook, so they mean something only while
  // started.
  int listener = 0;
  Event<const nlohmann::ordered_json&>::Id analytics = 0;
  std::deque<ConsoleLine> lines;
  std::deque<std::string> events;
  std::map<std::string, Entry, std::less<>> commands;
  std::deque<float> frameTimes;  // unscaled seconds of the latest frames
};

State& state() {
  static State s;
  return s;
}

// A text of several lines is kept as that many console lines: the overlay lists them as rows of one
// height each, and a taller row would hide the end of the list.
void Keep(ConsoleLine::Kind kind, log::Level level, std::string_view text) {
  State& s = state();
  for (std::size_t start = 0;;) {
    // At the last line `end` is npos and substr takes all the rest. Text ending in a newline
    // therefore adds an empty last line.
    const std::size_t end = text.find('\n', start);
    s.lines.push_back({kind, level, std::string(text.substr(start, end - start))});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (s.lines.size() > DebugConsole::kMaxLines) s.lines.pop_front();
}

void OnLog(log::Level level, std::string_view text, void*) {
  if (!state().echoing) Keep(ConsoleLine::Kind::Log, level, text);
}

// Writes to the log without the line coming back into the console.
template <class... Args>
void Echo(log::Level level, fmt::format_string<Args...> format, Args&&... args) {
  // Works only as long as log::Write calls OnLog before it returns.
  state().echoing = true;
  log::Write(level, fmt::format(format, std::forward<Args>(args)...));
  state().echoing = false;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char matters: std::tolower is undefined for negative values, which bytes beyond
  // ASCII can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Counts frames while the console is started.
class ConsoleFrames : public Subsystem {
 public:
  void BeginFrame() override {
    State& s = state();
    if (!s.started) return;
    s.frameTimes.push_back(Time::unscaledDeltaTime());
    float total = 0.0f;
    for (float t : s.frameTimes) total += t;
    // Drops old frames as long as the rest still cover a second. With frames of 0.25 s, the fifth
    // makes 1.25, so the oldest goes and four remain. One frame is kept however long it took.
    while (s.frameTimes.size() > 1 && total - s.frameTimes.front() >= 1.0f) {
      total -= s.frameTimes.front();
      s.frameTimes.pop_front();
    }
  }
};

void RegisterBuiltIns() {
  DebugConsole::RegisterCommand("help", "help: lists the commands", [](const DebugConsole::Args&) {
    std::string text;
    // The map lists commands sorted by name; a newline goes before each one but the first.
    for (const auto& [name, entry] : state().commands) (text += text.empty() ? "" : "\n") += entry.usage;
    return DebugConsole::Reply{text};
  });
  DebugConsole::RegisterCommand("clear", "clear: empties the console", [](const DebugConsole::Args&) {
    // Execute has kept the typed line by now, so it is cleared too, and the empty reply leaves the
    // console blank.
    DebugConsole::Clear();
    return DebugConsole::Reply{};
  });
  DebugConsole::RegisterCommand("fps", "fps: shows or hides the frame rate", [](const DebugConsole::Args&) {
    State& s = state();
    s.showFps = !s.showFps;
    const double fps = DebugConsole::fps();
    return DebugConsole::Reply{fmt::format("{:.1f} frames a second ({:.2f} ms a frame); the readout is {}", fps,
                                           fps > 0.0 ? 1000.0 / fps : 0.0, s.showFps ? "on" : "off")};
  });
}

}  // namespace

void DebugConsole::Start() {
  State& s = state();
  if (s.started) return;
  s.started = true;
  s.listener = log::AddListener(&OnLog, nullptr);
  s.analytics = ProductAnalytics::eventRecorded().Subscribe([](const nlohmann::ordered_json& event) {
    State& st = state();
    st.events.push_back(event.dump());
    while (st.events.size() > kMaxEvents) st.events.pop_front();
  });
  if (App* app = App::Current(); app && !app->GetSubsystem<ConsoleFrames>())
    app->AddSubsystem(std::make_unique<ConsoleFrames>());
  // Needed at every start, since Stop empties the command table. Commands registered earlier stay,
  // unless they share a built-in name.
  RegisterBuiltIns();
  log::Info("debug console started; the backquote key opens it in a window");
}

bool DebugConsole::IsStarted() { return state().started; }

// Unhooks before the reset, which wipes the ids. Registered commands are lost as well.
void DebugConsole::Stop() {
  State& s = state();
  if (s.started) {
    log::RemoveListener(s.listener);
    ProductAnalytics::eventRecorded().Unsubscribe(s.analytics);
  }
  s = State{};
}

// A name already in use gets the new usage and handler.
void DebugConsole::RegisterCommand(const std::string& name, const std::string& usage, Command command) {
  state().commands[name] = Entry{usage, std::move(command)};
}

// Splits at whitespace, with no quoting, and passes the handler the words after the name. A blank
// line returns an empty, unrecorded reply.
DebugConsole::Reply DebugConsole::Execute(std::string_view line) {
  Args words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) return {};
  Keep(ConsoleLine::Kind::Command, log::Level::Info, "> " + std::string(line));
  Echo(log::Level::Info, "console: {}", line);
  State& s = state();
  auto it = s.commands.find(words.front());
  Reply reply;
  if (it == s.commands.end()) {
    reply = {"unknown command \"" + words.front() + "\"; help lists them", false};
  } else {
    // Copied before the call, as the handler may change the table `it` points into.
    const std::string usage = it->second.usage;
    reply = it->second.command(Args(words.begin() + 1, words.end()));
    // A handler can fail without a text to have its usage shown.
    if (!reply.ok && reply.text.empty()) reply.text = usage;
  }
  if (!reply.text.empty()) {
    Keep(ConsoleLine::Kind::Reply, reply.ok ? log::Level::Info : log::Level::Error, reply.text);
    if (!reply.ok) Echo(log::Level::Warn, "console: {}", reply.text);
  }
  return reply;
}

bool DebugConsole::IsOpen() { return state().open; }
// Cannot open unless started; closing works at any time.
void DebugConsole::SetOpen(bool open) { state().open = open && state().started; }
void DebugConsole::Toggle() { SetOpen(!state().open); }
bool DebugConsole::showsFps() { return state().showFps; }

// Frames divided by the time they took: 60 frames adding up to 1.0 s give 60. Gives 0 before any
// frame is counted.
double DebugConsole::fps() {
  const State& s = state();
  float total = 0.0f;
  for (float t : s.frameTimes) total += t;
  return total > 0.0f ? static_cast<double>(s.frameTimes.size()) / total : 0.0;
}

const std::deque<ConsoleLine>& DebugConsole::lines() { return state().lines; }

// Level and search apply to log lines only; commands and replies are always listed. The pointers
// lead into the kept lines, so use them before more lines arrive or the console is cleared.
std::vector<const ConsoleLine*> DebugConsole::Filter(log::Level minLevel, std::string_view search) {
  const std::string needle = Lower(search);
  std::vector<const ConsoleLine*> shown;
  for (const ConsoleLine& line : state().lines) {
    if (line.kind == ConsoleLine::Kind::Log && line.level < minLevel) continue;
    if (line.kind == ConsoleLine::Kind::Log && !needle.empty() && Lower(line.text).find(needle) == std::string::npos)
      continue;
    shown.push_back(&line);
  }
  return shown;
}

const std::deque<std::string>& DebugConsole::analyticsEvents() { return state().events; }

void DebugConsole::Clear() {
  state().lines.clear();
  state().events.clear();
}

ConsoleRect DebugConsole::WindowRect(float frameWidth, float frameHeight) {
  // The safe area is in screen pixels from the bottom left; the frame may be drawn at another size.
  const Vec2 screen = Camera::ScreenSize();
  const Rect2D safe = SafeArea::ScreenSafeArea();
  const float sx = frameWidth / screen.x;
  const float sy = frameHeight / screen.y;
  ConsoleRect rect;
  rect.x = safe.min.x * sx;
  // Flips the axis, as the result counts y from the top. On a screen 2000 high with the safe area
  // ending at 1900 and a frame 1000 high, y is (2000 - 1900) * 0.5 = 50.
  rect.y = (screen.y - safe.max.y) * sy;
  rect.width = (safe.max.x - safe.min.x) * sx;
  rect.height = (safe.max.y - safe.min.y) * sy * 0.55f;
  return rect;
}

}  // namespace engine
