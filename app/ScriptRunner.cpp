/*
 * Turns a text with one step per line into a Script and plays it against the running app.
 * ParseScript checks argument counts, numbers and keywords, which lets RunStep index the arguments
 * and use their numbers without checking again; a new verb therefore needs a branch in both. Run
 * takes the steps in order and stops at the first that returns a failure text, an empty string
 * meaning success. Input goes in as pointer events, queued text or hooks, followed by frames in
 * which the game reacts. The mark step stores positions that later expect-game steps compare with.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/render/MeshRenderer.h"
#include "game/Cube.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "ui/SkinDataManager.h"

namespace mosaic {
namespace {

// Backslash n and backslash t become a newline and a tab; any other escaped character stands for
// itself, which is how a quote or a backslash gets into a value. A single backslash at the very
// end is kept as written.
std::string Unescape(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char next = raw[++i];
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// For failure messages, to keep an expected or actual value on one line. Only newlines, quotes and
// backslashes are escaped, so a tab shows as itself.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '"' || c == '\\') (out += '\\') += c;
    else out += c;
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + Escape(text) + "\""; }

// Splits off the next word, honouring double quotes; `rest` keeps what follows it.
std::optional<std::string> NextWord(std::string_view& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return std::nullopt;
  }
  rest.remove_prefix(start);
  if (rest.front() == '"') {
    // Starts behind the opening quote and steps over an escaped pair at once, so an escaped quote
    // does not end the word. The six characters "a\"b" are walked as 1, 2, 4, 5: the quote at
    // index 3 is skipped and the one at 5 closes the word.
    size_t end = 1;
    while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
    if (end >= rest.size()) return std::nullopt;
    std::string word = Unescape(rest.substr(1, end - 1));
    rest.remove_prefix(end + 1);
    return word;
  }
  // An unquoted word is taken raw up to the next blank: escapes are decoded only inside quotes,
  // and a quote in the middle of the word is an ordinary character.
  size_t end = rest.find_first_of(" \t");
  std::string word(rest.substr(0, end));
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return word;
}

// The remainder of the line as one value: quoted, or as written with its escapes.
std::string RestValue(std::string_view rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  rest.remove_prefix(start);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  // Quotes count only as a pair around the whole value, which is how a value keeps blanks at its
  // ends; quotes further in stay part of it. The size test keeps a lone quote from serving as both
  // ends.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return Unescape(rest.substr(1, rest.size() - 2));
  return Unescape(rest);
}

// The whole text must be one finite number: 12px, inf, a leading plus sign and a leading blank are
// all refused. from_chars ignores the locale, so the decimal sign is a point on every machine.
std::optional<double> Number(const std::string& text) {
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The order matters: what an input field holds wins over any label, and a text further down, such
// as a button's caption, is the last resort. `found` tells an empty text from no text at all.
std::string TextOf(engine::GameObject& object, bool* found) {
  *found = true;
  if (auto* field = object.GetComponent<engine::InputField>()) return field->text();
  if (auto* text = object.GetComponent<engine::Text>()) return text->text();
  if (auto* text = object.GetComponentInChildren<engine::Text>(true)) return text->text();
  *found = false;
  return "";
}

// The stored value as text, whatever its type; nothing when the key is absent.
std::optional<std::string> PrefAsText(const std::string& key, bool* isNumber) {
  *isNumber = false;
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  // The type is found by probing: a getter that hands back the default it was given has nothing of
  // its type under the key.
  const std::string marker = "\x01";
  if (std::string s = engine::Prefs::GetString(key, marker); s != marker) return s;
  *isNumber = true;
  // Two different defaults, because a single one could equal the stored value. A stored int 1
  // answers 1 both times; a key without an int echoes 0 and then 1, and goes on to be read as a
  // float.
  if (const int a = engine::Prefs::GetInt(key, 0), b = engine::Prefs::GetInt(key, 1); a == b) return std::to_string(a);
  std::ostringstream out;
  // The stream prints six significant digits, so a stored 0.1f reads 0.1. expect-pref compares
  // with this printed value, not with the float itself.
  out << engine::Prefs::GetFloat(key, 0.0f);
  return out.str();
}

}  // namespace

bool Script::TakesScreenshots() const {
  for (const ScriptStep& step : steps)
    if (step.verb == "screenshot") return true;
  return false;
}

// Stops at the first bad line and returns no script, with `error` naming the file, the line
// number, the reason and the line itself. Each branch leaves `step.args` in the layout RunStep
// reads, which is not always the order of words on the line.
std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string* error) {
  Script script;
  script.file = file;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ":" + std::to_string(number) + ": " + why + ": " + line;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    // Blank and comment lines are counted too, so the numbers in messages match the file.
    ++number;
    // getline leaves the carriage return of a Windows line end in place. It would stick to the
    // last word, and the argument of "wait 1" would no longer be a number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view rest = line;
    std::optional<std::string> verb = NextWord(rest);
    // A # starts a comment only as the first character of a line's first word; later in the line
    // it belongs to the arguments.
    if (!verb || verb->front() == '#') continue;
    ScriptStep step;
    step.line = number;
    step.verb = *verb;
    step.source = line;
    // Moves `count` words from `rest` into the arguments, then looks for a surplus word on a copy,
    // so `rest` itself stays where the last argument ended.
    auto words = [&](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        std::optional<std::string> word = NextWord(rest);
        if (!word) return false;
        step.args.push_back(*word);
      }
      std::string_view after = rest;
      return !NextWord(after);
    };
    // Has to run after `words` has filled the arguments. The conditions below rely on that order:
    // they read a number's value only once both checks have passed.
    auto numbers = [&](size_t from) {
      for (size_t i = from; i < step.args.size(); ++i)
        if (!Number(step.args[i])) return false;
      return true;
    };
    if (step.verb == "wait" || step.verb == "frames" || step.verb == "wait-real") {
      if (!words(1) || !numbers(0) || *Number(step.args[0]) < 0) return fail("expected one number that is not negative");
      // Judged by value, not by spelling: 1e2 is a hundred frames, 1.5 is refused.
      if (step.verb == "frames" && std::floor(*Number(step.args[0])) != *Number(step.args[0]))
        return fail("expected a whole number of frames");
    } else if (step.verb == "click") {
      if (!words(1)) return fail("expected one scene path");
    } else if (step.verb == "drag") {
      // From a point, or from where an object is on screen (PATH X1 Y1 SECONDS, PATH world X Z SECONDS).
      std::string_view probe = rest;
      // The form is chosen from the first two words, read on a copy so that `words` can still take
      // them. A first word that is not a number is a path: "Box 10 20 0.5" has four arguments with
      // numbers from index 1, "Box by 30 0 0.5" has five with numbers from index 2, and "0 0 9 9
      // 1" has five that are all numbers.
      std::optional<std::string> first = NextWord(probe);
      std::optional<std::string> second = NextWord(probe);
      const bool fromObject = first && !Number(*first);
      const bool toWorld = fromObject && second && (*second == "world" || *second == "by");
      const size_t count = toWorld ? 5 : fromObject ? 4 : 5;
      if (!words(count) || !numbers(toWorld ? 2 : fromObject ? 1 : 0) || *Number(step.args.back()) < 0)
        return fail("expected X0 Y0 X1 Y1 SECONDS, PATH X1 Y1 SECONDS, PATH world X Z SECONDS or PATH by DX DY SECONDS");
    } else if (step.verb == "type") {
      std::optional<std::string> path = NextWord(rest);
      if (!path) return fail("expected a scene path and a text");
      // The remainder of the line is one value, so a text with blanks needs no quotes. With
      // nothing left the text is empty, which is allowed.
      step.args = {*path, RestValue(rest)};
    } else if (step.verb == "expect") {
      std::optional<std::string> path = NextWord(rest);
      std::optional<std::string> what = NextWord(rest);
      if (!path || !what || (*what != "text" && *what != "active")) return fail("expected PATH text VALUE or PATH active true|false");
      // The second word moves into the verb, giving the "expect text" and "expect active" that
      // RunStep looks for, and the arguments keep just the path and the value. Messages still show
      // the line as written, from `source`.
      step.verb = "expect " + *what;
      step.args = {*path, RestValue(rest)};
      if (*what == "active" && step.args[1] != "true" && step.args[1] != "false") return fail("expected true or false");
    } else if (step.verb == "wait-for") {
      std::optional<std::string> path = NextWord(rest);
      std::optional<std::string> what = NextWord(rest);
      std::optional<std::string> value = NextWord(rest);
      std::optional<std::string> seconds = NextWord(rest);
      if (!path || !what || *what != "active" || !value || (*value != "true" && *value != "false") ||
          (seconds && (!Number(*seconds) || *Number(*seconds) <= 0)) || NextWord(rest))
        return fail("expected PATH active true|false [SECONDS]");
      // The word "active" is dropped and a missing time filled in, so RunStep finds three
      // arguments either way.
      step.args = {*path, *value, seconds.value_or("10")};
    } else if (step.verb == "play-level") {
      std::optional<std::string> seconds = NextWord(rest);
      if ((seconds && (!Number(*seconds) || *Number(*seconds) <= 0)) || NextWord(rest))
        return fail("expected nothing or a number of seconds");
      step.args = {seconds.value_or("300")};
    } else if (step.verb == "expect-pref") {
      std::optional<std::string> key = NextWord(rest);
      if (!key) return fail("expected a key and a value");
      step.args = {*key, RestValue(rest)};
    } else if (step.verb == "mark") {
      if (!words(0)) return fail("expected nothing after mark");
    } else if (step.verb == "expect-game") {
      // Keep these in step with GameFact: a key missing here is refused when the script is read,
      // and one missing there answers with an empty string.
      static const char* const keys[] = {"status", "collected", "cubes-moved", "collector-moved", "wears-skin-in-use"};
      if (!words(2) || std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return step.args[0] == k; }))
        return fail("expected status, collected, cubes-moved, collector-moved or wears-skin-in-use and a value");
    } else if (step.verb == "expect-layout") {
      std::optional<std::string> what = NextWord(rest);
      if (what && *what != "board") return fail("expected nothing or board after expect-layout");
      // The presence of the argument is the flag: RunStep asks for the board check when the list
      // is not empty.
      if (what) step.args = {*what};
      std::string_view after = rest;
      if (NextWord(after)) return fail("expected nothing or board after expect-layout");
    } else if (step.verb == "screenshot") {
      std::string target = RestValue(rest);
      if (target.empty()) return fail("expected a file");
      step.args = {target};
    } else if (step.verb == "report") {
      if (!words(0)) return fail("expected nothing after report");
    } else if (step.verb == "key") {
      if (!words(1)) return fail("expected one key name");
    } else if (step.verb == "keys") {
      std::string typed = RestValue(rest);
      if (typed.empty()) return fail("expected a text");
      step.args = {typed};
    } else {
      // An unknown verb refuses the whole script, so a typing error in the last line shows before
      // the first step is played.
      return fail("unknown step \"" + step.verb + "\"");
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::string* error) {
  // Binary, so the text arrives the same on every platform; ParseScript takes off carriage returns
  // itself.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), file.string(), error);
}

// Returns 0 when the steps have all passed and 1 at the first that fails. The rest is not played,
// since later steps build on the state earlier ones leave.
int ScriptRunner::Run(const Script& script) {
  m_app.Frame();  // first updates: the scene shows its start state before the first step
  for (const ScriptStep& step : script.steps) {
    // Waits and drags end without a failure when the game is closed, so a closing during one step
    // is reported here, at the next.
    if (m_app.quitRequested()) {
      std::cerr << "script " << script.file << ":" << step.line << ": the game was closed before this step\n";
      return 1;
    }
    std::string failure = RunStep(step);
    if (!failure.empty()) {
      std::cerr << "script " << script.file << ":" << step.line << ": " << step.source << "\n  " << failure << "\n";
      return 1;
    }
  }
  return 0;
}

void ScriptRunner::Frames(int count) {
  for (int i = 0; i < count && !m_app.quitRequested(); ++i) m_app.Frame();
}

void ScriptRunner::Wait(float seconds) {
  // Unscaled time, so the wait does not stretch when the game slows or stops its own clock. With a
  // frame time of 0.02 a wait of 0.1 ends after five frames, even if the summed clock reads a hair
  // less.
  const double until = engine::Time::unscaledTime() + static_cast<double>(seconds);
  // Half a frame of slack, so a wait of N headless frames is exactly N frames.
  const double slack = m_app.config().frameTime * 0.5;
  while (engine::Time::unscaledTime() + slack < until && !m_app.quitRequested()) m_app.Frame();
}

// Facts come back as text and are compared letter for letter with the script's value, so a count
// is written 3, not 3.0, and a yes is "true".
std::string ScriptRunner::GameFact(const std::string& key) const {
  GameManager* game = GameManager::Instance();
  PlayerController* collector = game->player.Get();
  if (key == "status") {
    switch (game->GetStatus()) {
      case GameStatus::Idle: return "Idle";
      case GameStatus::Playing: return "Playing";
      case GameStatus::LevelPassed: return "LevelPassed";
      case GameStatus::GameOver: return "GameOver";
    }
  }
  if (key == "collected") return std::to_string(game->collectCubeCount());
  if (key == "cubes-moved") {
    const std::vector<Cube*>& cubes = LevelManager::Instance()->GetLevelGenerator()->GetCubeList();
    int moved = 0;
    // Cubes are matched to their marks by index, so this relies on the list keeping its order
    // since the mark. A cube beyond the marked ones counts as moved; with no mark taken, all of
    // them do.
    for (size_t i = 0; i < cubes.size(); ++i)
      if (i >= m_markedCubes.size() || glm::length(cubes[i]->transform().position() - m_markedCubes[i]) > 1e-3f) ++moved;
    return std::to_string(moved);
  }
  if (key == "collector-moved")
    return collector && glm::length(collector->transform().position() - m_markedCollector) > 1e-3f ? "true" : "false";
  if (key == "wears-skin-in-use") {
    const engine::MeshRenderer* model = collector ? collector->modelMeshRenderer.Get() : nullptr;
    // Compares the material's name with the path built from the skin in use. A missing collector,
    // model or material answers "false".
    const bool wears = model && model->material() && model->material()->name == "Materials/Skin/" + SkinDataManager::UseSkinName();
    return wears ? "true" : "false";
  }
  return "";
}

// Like Wait, but each frame is padded with sleep to take at least its frame time on the real
// clock, for things that need real time to pass.
void ScriptRunner::WaitReal(float seconds) {
  const double until = engine::Time::unscaledTime() + static_cast<double>(seconds);
  const double slack = m_app.config().frameTime * 0.5;
  const auto frame = std::chrono::duration<double>(m_app.config().frameTime);
  while (engine::Time::unscaledTime() + slack < until && !m_app.quitRequested()) {
    // Taken anew for each frame: after one that ran over its time there is no sleep, and the
    // following frames do not hurry to catch up.
    const auto next = std::chrono::steady_clock::now() + frame;
    m_app.Frame();
    std::this_thread::sleep_until(next);
  }
}

// The state is checked before the first frame, so a condition already met costs none, and once
// more after the last. The object is looked up each time because it may appear or go meanwhile. A
// path that finds nothing counts as inactive, so waiting for false is also met by an object that
// does not exist.
std::string ScriptRunner::WaitFor(const std::string& path, bool active, double seconds) {
  const double until = engine::Time::unscaledTime() + seconds;
  for (;;) {
    engine::GameObject* object = m_app.scene().Find(path);
    if ((object && object->activeInHierarchy()) == active) return "";
    if (engine::Time::unscaledTime() >= until || m_app.quitRequested())
      return "waited " + std::to_string(static_cast<int>(seconds)) + " s for " + path + " to be " +
             (active ? "active" : "inactive");
    m_app.Frame();
  }
}

std::string ScriptRunner::PlayLevel(double seconds) {
  GameManager* game = GameManager::Instance();
  if (game->GetStatus() == GameStatus::LevelPassed) return "the level is passed already";
  engine::GameObject* object = m_app.scene().CreateObject("AutoplayBot");
  object->AddComponent<AutoplayBot>();
  // Measured on the game's own clock, unlike the waits, which use unscaled time.
  const double until = engine::Time::time() + seconds;
  while (game->GetStatus() != GameStatus::LevelPassed && engine::Time::time() < until && !m_app.quitRequested())
    m_app.Frame();
  // Removed whether or not the level was passed: a bot left in the scene would go on playing
  // during the next steps.
  m_app.scene().Destroy(object);
  m_app.Frame();
  if (game->GetStatus() != GameStatus::LevelPassed)
    return "the bot did not pass level " + std::to_string(GameManager::currentLevel) + " within " +
           std::to_string(static_cast<int>(seconds)) + " s";
  return "";
}

std::optional<engine::Vec2> ScriptRunner::ScreenPointOf(const std::string& path) const {
  engine::GameObject* object = m_app.scene().Find(path);
  if (!object) return std::nullopt;
  // An interface object answers with the centre of its rectangle; anything else is projected from
  // its world position through the main camera.
  if (std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(*object)) return centre;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  return engine::Vec2(camera->WorldToScreenPoint(object->transform().position()));
}

std::string ScriptRunner::Click(const std::string& path) {
  engine::GameObject* object = m_app.scene().Find(path);
  if (!object) return "no object at " + path;
  if (!object->activeInHierarchy()) return path + " is not active";
  std::optional<engine::Vec2> centre = ScreenPointOf(path);
  if (!centre) return path + " is neither an interface object nor seen by a camera";
  // The press goes to a point, not to the object, so whatever lies on top there receives it, as
  // with a finger. Press and release each get a frame of their own; without the first frame both
  // would fall into the same one.
  engine::Input::PointerDown(0, *centre);
  m_app.Frame();
  engine::Input::PointerUp(0, *centre);
  m_app.Frame();
  return "";
}

std::string ScriptRunner::Drag(engine::Vec2 from, engine::Vec2 to, float seconds) {
  engine::Input::PointerDown(0, from);
  m_app.Frame();
  const double started = engine::Time::unscaledTime();
  float progress = 0.0f;
  while (progress < 1.0f && !m_app.quitRequested()) {
    // The frame about to run is counted in, so the pointer is where it belongs at that frame's
    // end: with a frame time of 0.02 and a drag of 0.1 seconds, the first move goes a fifth of the
    // way. A drag of 0 seconds arrives in a single move.
    const double elapsed = engine::Time::unscaledTime() - started + m_app.config().frameTime;
    progress = seconds > 0.0f ? std::min(1.0f, static_cast<float>(elapsed / seconds)) : 1.0f;
    engine::Input::PointerMove(0, from + (to - from) * progress);
    m_app.Frame();
  }
  engine::Input::PointerUp(0, to);
  m_app.Frame();
  return "";
}

// The forms of drag are told apart by argument count and second word. The plain point form comes
// last because its condition would match every drag.
std::string ScriptRunner::RunStep(const ScriptStep& step) {
  const auto& a = step.args;
  auto number = [&](size_t i) { return static_cast<float>(*Number(a[i])); };
  if (step.verb == "wait") {
    Wait(number(0));
  } else if (step.verb == "wait-real") {
    WaitReal(number(0));
  } else if (step.verb == "frames") {
    Frames(static_cast<int>(number(0)));
  } else if (step.verb == "click") {
    return Click(a[0]);
  } else if (step.verb == "drag" && a.size() == 5 && a[1] == "world") {
    std::optional<engine::Vec2> from = ScreenPointOf(a[0]);
    engine::Camera* camera = engine::Camera::main();
    if (!from || !camera) return "no object on screen at " + a[0];
    // The script gives X and Z only; the object's own height completes the target, so the drag
    // stays on the level the object lies on. The lookup cannot fail here, as ScreenPointOf has
    // just found the same path.
    const float height = m_app.scene().Find(a[0])->transform().position().y;
    const engine::Vec3 to = camera->WorldToScreenPoint({number(2), height, number(3)});
    return Drag(*from, {to.x, to.y}, number(4));
  } else if (step.verb == "drag" && a.size() == 5 && a[1] == "by") {
    std::optional<engine::Vec2> from = ScreenPointOf(a[0]);
    engine::GameObject* object = m_app.scene().Find(a[0]);
    engine::Canvas* canvas = object ? engine::RectTransform::Of(*object).canvas() : nullptr;
    if (!from || !canvas) return "no interface object at " + a[0];
    // DX and DY are canvas units: "by 100 0" on a canvas with a scale factor of 1.5 moves the
    // pointer 150 pixels, so one script fits different window sizes.
    return Drag(*from, *from + engine::Vec2(number(2), number(3)) * canvas->scaleFactor(), number(4));
  } else if (step.verb == "drag" && a.size() == 4) {
    std::optional<engine::Vec2> from = ScreenPointOf(a[0]);
    if (!from) return "no object on screen at " + a[0];
    return Drag(*from, {number(1), number(2)}, number(3));
  } else if (step.verb == "drag") {
    return Drag({number(0), number(1)}, {number(2), number(3)}, number(4));
  } else if (step.verb == "type") {
    engine::GameObject* object = m_app.scene().Find(a[0]);
    if (!object || !object->GetComponent<engine::InputField>()) return "no input field at " + a[0];
    // The click puts the field in use before the text is queued for the next frame. What the field
    // then holds is not checked here; a following "expect text" can do that.
    if (std::string failure = Click(a[0]); !failure.empty()) return failure;
    engine::EventSystem::QueueText(a[1]);
    m_app.Frame();
  } else if (step.verb == "play-level") {
    return PlayLevel(*Number(a[0]));
  } else if (step.verb == "wait-for") {
    return WaitFor(a[0], a[1] == "true", *Number(a[2]));
  } else if (step.verb == "expect text") {
    engine::GameObject* object = m_app.scene().Find(a[0]);
    if (!object) return "expected text " + Quoted(a[1]) + ", but there is no object at " + a[0];
    bool found = false;
    const std::string actual = TextOf(*object, &found);
    if (!found) return "expected text " + Quoted(a[1]) + ", but " + a[0] + " shows no text";
    if (actual != a[1]) return "expected text " + Quoted(a[1]) + ", actual " + Quoted(actual);
  } else if (step.verb == "expect active") {
    engine::GameObject* object = m_app.scene().Find(a[0]);
    if (!object) return "expected active " + a[1] + ", but there is no object at " + a[0];
    const std::string actual = object->activeInHierarchy() ? "true" : "false";
    if (actual != a[1]) return "expected active " + a[1] + ", actual " + actual;
  } else if (step.verb == "expect-pref") {
    bool isNumber = false;
    std::optional<std::string> actual = PrefAsText(a[0], &isNumber);
    // "absent" is a reserved value, quoted or not, as the quotes are gone by now.
    if (a[1] == "absent") return actual ? "expected " + a[0] + " not to be stored, actual " + Quoted(*actual) : "";
    if (!actual) return "expected " + a[0] + " = " + Quoted(a[1]) + ", actual: not stored";
    const std::optional<double> expectedNumber = Number(a[1]);
    // A stored number is compared by value, so an expected 5.0 matches a stored 5. A stored text
    // has to match exactly, even when it looks like a number.
    const bool same = isNumber && expectedNumber ? std::abs(*Number(*actual) - *expectedNumber) < 1e-6 : *actual == a[1];
    if (!same) return "expected " + a[0] + " = " + Quoted(a[1]) + ", actual " + Quoted(*actual);
  } else if (step.verb == "mark") {
    // A new mark replaces the old one whole; positions left over would shift the match by index in
    // GameFact.
    m_markedCubes.clear();
    for (Cube* cube : LevelManager::Instance()->GetLevelGenerator()->GetCubeList())
      m_markedCubes.push_back(cube->transform().position());
    if (PlayerController* collector = GameManager::Instance()->player.Get())
      m_markedCollector = collector->transform().position();
  } else if (step.verb == "expect-game") {
    const std::string actual = GameFact(a[0]);
    if (actual != a[1]) return "expected " + a[0] + " " + a[1] + ", actual " + actual;
  } else if (step.verb == "expect-layout") {
    const std::string faults = CheckLayout(m_app.scene(), !a.empty());
    if (!faults.empty()) return "the layout breaks its rules:\n  " + faults;
  } else if (step.verb == "screenshot") {
    if (!m_hooks.screenshot || !m_hooks.screenshot(a[0])) return "the screenshot " + a[0] + " could not be taken";
  } else if (step.verb == "report") {
    // The one hook a run may lack without failing the step.
    if (m_hooks.report) m_hooks.report();
  } else if (step.verb == "key") {
    // A frame between press and release, as a finger on a key takes.
    if (!m_hooks.key || !m_hooks.key(a[0], true)) return "the key " + Quoted(a[0]) + " cannot be pressed (no window, or an unknown name)";
    m_app.Frame();
    // The release needs no check: the accepted press has shown that the name is known.
    m_hooks.key(a[0], false);
    m_app.Frame();
  } else if (step.verb == "keys") {
    if (!m_hooks.text || !m_hooks.text(a[0])) return "the text cannot be typed without a window";
    m_app.Frame();
  }
  return "";
}

}  // namespace mosaic
