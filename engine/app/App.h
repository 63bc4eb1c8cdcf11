#pragma once
// The main loop. Each frame: subsystems' BeginFrame (input, network) -> frame updates -> physics steps at
// the fixed step (accumulator) -> late updates -> coroutines -> tweens -> deferred destroys -> subsystems'
// EndFrame (render). Headless it advances a fixed simulated frame time; windowed it follows the clock.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"

namespace engine {

struct AppConfig {
  bool headless = true;
  float frameTime = 1.0f / 60.0f;  // simulated seconds per frame when headless
  float maxDeltaTime = 1.0f / 3.0f;
  std::filesystem::path dataDir;   // empty: memory-only store, no log file
  std::filesystem::path assetDir;  // resource root
  int maxFixedStepsPerFrame = 8;
  // Web answers arrive at frames fixed by the run, not by the machine's load (see WebClient): for runs that
  // must repeat exactly. Off for a player, whose real time rules.
  bool lockstepNetwork = false;
};

// A module hooked into the main loop (physics world, input, network, renderer...).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void EndFrame() {}
};

class App {
 public:
  explicit App(AppConfig config);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Current();

  Scene& scene() { return m_scene; }
  const AppConfig& config() const { return m_config; }
  PrefsStore& prefs() { return *m_prefs; }

  // Subsystems run in the order added; the app owns them.
  template <class T>
  T& AddSubsystem(std::unique_ptr<T> subsystem) {
    T& ref = *subsystem;
    m_subsystems.push_back(std::move(subsystem));
    return ref;
  }
  template <class T>
  T* GetSubsystem() const {
    for (const auto& s : m_subsystems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  void Frame();
  void RunFrames(int count);
  // Runs until Quit().
  void Run();
  void Quit() { m_quit = true; }
  bool quitRequested() const { return m_quit; }
  void SetPaused(bool paused);

  double wallSeconds() const;

 private:
  AppConfig m_config;
  std::unique_ptr<PrefsStore> m_prefs;
  Scene m_scene;
  std::vector<std::unique_ptr<Subsystem>> m_subsystems;
  float m_accumulator = 0.0f;
  bool m_quit = false;
  bool m_paused = false;
  std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point m_lastFrame = m_started;
};

}  // namespace engine
