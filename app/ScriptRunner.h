#pragma once
// Script mode: plays the game from a text file of steps, one a line, through the same input a player
// gives, and checks what the screen shows. Blank lines and lines starting with # are skipped.
//   wait SECONDS | frames N | click PATH | drag X0 Y0 X1 Y1 SECONDS | drag PATH X1 Y1 SECONDS
//   drag PATH world X Z SECONDS | type PATH TEXT
//   expect PATH text VALUE | expect PATH active true|false | expect-pref KEY VALUE
//   wait-for PATH active true|false [SECONDS] | play-level [SECONDS]
//   screenshot FILE | report
// PATH is a scene path ("Canvas/PlayingUI/BtnRestart"; quote it when a name has spaces). Points are
// screen pixels with (0, 0) at the bottom left; a drag from a PATH starts where that object is on screen
// (an interface object's centre, or a scene object as the main camera sees it); `world X Z` ends it where the
// main camera sees the ground point (X, Z) at that object's height, wherever the level put the camera. In
// VALUE and TEXT, \n is a line break; `expect-pref KEY absent` checks that nothing is stored under KEY.
// `wait-for` runs frames until the object is (or is not) active, for what arrives in real time (answers of
// the reward backend): at most SECONDS of real time (default 10), then it fails. `play-level` lets the
// autoplay bot play the level on the board through the same drags, until it is passed: at most SECONDS of
// game time (default 300).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"

namespace mosaic {

struct ScriptStep {
  int line = 0;
  std::string verb;               // "expect text" and "expect active" are told apart by their verb
  std::vector<std::string> args;  // PATH / KEY first; the value last
  std::string source;             // the line as written
};

struct Script {
  std::string file;
  std::vector<ScriptStep> steps;
  bool TakesScreenshots() const;
};

// Nothing, with `error` naming the file and line, for an unknown step or wrong arguments.
std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string* error);
std::optional<Script> LoadScript(const std::filesystem::path& file, std::string* error);

class ScriptRunner {
 public:
  struct Hooks {
    // Draws one frame (the next) and saves it; false when there is no window or the file fails.
    std::function<bool(const std::filesystem::path&)> screenshot;
    std::function<void()> report;
  };
  ScriptRunner(engine::App& app, Hooks hooks) : m_app(app), m_hooks(std::move(hooks)) {}

  // 0 when every step passed; 1 at the first step that failed, after printing it with what was expected
  // and what was found.
  int Run(const Script& script);

 private:
  // An empty text when the step passed, else what went wrong.
  std::string RunStep(const ScriptStep& step);
  // The centre of an interface object, or where the main camera sees a scene object.
  std::optional<engine::Vec2> ScreenPointOf(const std::string& path) const;
  std::string Click(const std::string& path);
  std::string Drag(engine::Vec2 from, engine::Vec2 to, float seconds);
  void Wait(float seconds);
  std::string WaitFor(const std::string& path, bool active, double realSeconds);
  std::string PlayLevel(double seconds);
  void Frames(int count);

  engine::App& m_app;
  Hooks m_hooks;
};

}  // namespace mosaic
