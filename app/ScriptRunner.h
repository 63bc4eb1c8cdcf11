#pragma once
// Script mode: plays the game from a text file of steps, one a line, through the same input a player
// gives, and checks what the screen shows. Blank lines and lines starting with # are skipped.
//   wait SECONDS | frames N | click PATH | drag X0 Y0 X1 Y1 SECONDS | drag PATH X1 Y1 SECONDS
//   drag PATH world X Z SECONDS | drag PATH by DX DY SECONDS | type PATH TEXT
//   expect PATH text VALUE | expect PATH active true|false | expect-pref KEY VALUE | expect-layout [board]
//   mark | expect-game status Idle|Playing|LevelPassed | expect-game collected N | expect-game cubes-moved N
//   expect-game collector-moved true|false | expect-game wears-skin-in-use true|false
//   wait-for PATH active true|false [SECONDS] | wait-real SECONDS | play-level [SECONDS]
//   key NAME | keys TEXT
//   screenshot FILE | report
// PATH is a scene path ("Canvas/PlayingUI/BtnRestart"; quote it when a name has spaces). Points are
// screen pixels with (0, 0) at the bottom left; a drag from a PATH starts where that object is on screen
// (an interface object's centre, or a scene object as the main camera sees it); `world X Z` ends it where the
// main camera sees the ground point (X, Z) at that object's height, wherever the level put the camera; `by
// DX DY` moves it that far in the canvas units of the object's interface (the layout's own units, the same
// on every screen). In
// VALUE and TEXT, \n is a line break; `expect-pref KEY absent` checks that nothing is stored under KEY.
// `expect-layout` checks the screen against app/LayoutCheck.h (with `board`, the board's rims too).
// `mark` notes where the level's cubes and the collector are; `cubes-moved` counts the cubes more than a
// millimetre from their marked place, `collector-moved` asks the same of the collector. `wears-skin-in-use`
// asks whether the collector shows the skin stored as in use.
// `wait-for` runs frames until the object is (or is not) active, at most SECONDS of game time (default 10),
// then it fails. A script's web answers come in lockstep with its frames (each the frame after its request,
// AppConfig::lockstepNetwork), so a wait for what the reward backend answers takes the same frames in every
// run, and the blind drags after it play the same. `wait-real` runs the frames of SECONDS of game time but
// none faster than real time, for something outside the game that runs on the wall clock; the network no
// longer needs it. `play-level` lets the autoplay bot play the level on the board through the same drags,
// until it is passed: at most SECONDS of game time (default 300).
// `key` presses and releases a keyboard key by its SDL name ("`", "Return", "Backspace") and `keys` types a
// text, both through the window's event queue (they need a window).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"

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
    // Puts a key press or release by name, or typed text, into the window's events; false without a
    // window or for an unknown key.
    std::function<bool(const std::string&, bool)> key;
    std::function<bool(const std::string&)> text;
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
  // A fact of the game for `expect-game`, as text.
  std::string GameFact(const std::string& key) const;
  std::string Drag(engine::Vec2 from, engine::Vec2 to, float seconds);
  void Wait(float seconds);
  std::string WaitFor(const std::string& path, bool active, double seconds);
  void WaitReal(float seconds);
  std::string PlayLevel(double seconds);
  void Frames(int count);

  engine::App& m_app;
  Hooks m_hooks;
  std::vector<engine::Vec3> m_markedCubes;
  engine::Vec3 m_markedCollector{0.0f};
};

}  // namespace mosaic
