/*
 * Sets up the process-wide state a running game relies on (time, tweens, preferences, active
 * scene), drives the main loop and takes that state down again. Frame does one full turn, and
 * RunFrames and Run repeat it until Quit. Elapsed time collects in an accumulator that is paid out
 * in fixed steps, so physics does not depend on the frame rate.
 */
#include "engine/app/App.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/files/PrivateFiles.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {
App* g_current = nullptr;
}

App* App::Current() { return g_current; }

App::App(AppConfig config) : m_config(std::move(config)) {
  Time::Reset();
  Tweens::Clear();
  if (!m_config.assetDir.empty()) Resources::SetRoot(m_config.assetDir);
  if (m_config.dataDir.empty()) {
    m_prefs = PrefsStore::InMemory();
  } else {
    // The log and the store hold the player's progress and device ids: private to their owner.
    if (PrivateFiles::CreateFolder(m_config.dataDir) && PrivateFiles::Prepare(m_config.dataDir / "mosaic.log"))
      log::AddFileSink(m_config.dataDir / "mosaic.log");
    m_prefs = PrefsStore::Open(m_config.dataDir / "prefs.db");
  }
  Prefs::Use(m_prefs.get());
  Scene::SetActive(&m_scene);
  g_current = this;
}

App::~App() {
  // Objects go before the subsystems whose handles they hold.
  m_scene.Load([](Scene&) {});
  // Cleared while the preferences and the log file are still in place, so subsystems can use them
  // as they are destroyed.
  m_subsystems.clear();
  Tweens::Clear();
  // A newer App may have taken over as current, and its pointer must survive.
  if (g_current == this) g_current = nullptr;
  if (Scene::HasActive() && &Scene::Active() == &m_scene) Scene::SetActive(nullptr);
  Prefs::Use(nullptr);
  log::CloseFileSink();
}

double App::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
}

void App::SetPaused(bool paused) {
  if (m_paused == paused) return;
  m_paused = paused;
  m_scene.SendApplicationPause(paused);
}

void App::Frame() {
  float delta = m_config.frameTime;
  if (!m_config.headless) {
    auto now = std::chrono::steady_clock::now();
    delta = std::chrono::duration<float>(now - m_lastFrame).count();
    m_lastFrame = now;
  }
  Time::BeginFrame(std::min(delta, m_config.maxDeltaTime));

  // By index: a subsystem may add another (a service started by an event), which runs from its next call.
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i]->BeginFrame();
  m_scene.Update();

  m_accumulator += Time::deltaTime();
  int steps = 0;
  const float fixed = Time::fixedDeltaTime();
  // With a fixed step of 0.02, frames of 1/60 s run 0, 1, 1 steps. The small tolerance keeps
  // rounding from delaying a step that is due.
  while (m_accumulator >= fixed - 1e-6f && steps < m_config.maxFixedStepsPerFrame) {
    Time::SetInFixedStep(true);
    m_scene.FixedUpdate();
    for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i]->FixedStep(fixed);
    Time::SetInFixedStep(false);
    m_accumulator -= fixed;
    ++steps;
  }
  // Drops the backlog of a slow frame: 0.333 s at 0.02 would need 16 steps, 8 run, and the
  // remaining 0.173 is cut to 0.02. Otherwise the debt would slow the frames after it.
  if (steps == m_config.maxFixedStepsPerFrame) m_accumulator = std::min(m_accumulator, fixed);

  m_scene.LateUpdate();
  m_scene.RunCoroutines();
  Tweens::Tick(Time::deltaTime(), Time::unscaledDeltaTime());
  m_scene.FlushDestroyed();
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i]->EndFrame();
  Time::EndFrame();
}

void App::RunFrames(int count) {
  for (int i = 0; i < count && !m_quit; ++i) Frame();
}

void App::Run() {
  while (!m_quit) Frame();
}

}  // namespace engine
