// Frames of a largest-level scene at 720x1280 (600 cubes in their tower, 600 grooves on the board, their
// hidden flash markers), and the cold start of a program to its first drawn frame. Needs a display:
// run under xvfb-run (see README.md). `render_bench --screenshot FILE` saves a frame of that scene.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/ColdStart.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"


namespace {

using engine::Color;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kEdge = 0.18f;
constexpr int kCubes = 600;
constexpr int kGrooves = 600;

// Both Ms and ThreadCpuMs yield milliseconds, so wall times and CPU times can be reported side by
// side.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500. The
  // clock advances only while this thread runs, so waiting and the work of other threads are left
  // out.
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Loose cubes move every frame, as physics moves them: their transforms are rewritten.
class Sway : public engine::Component {
 public:
  explicit Sway(float phase) : m_phase(phase) {}
  // The base is taken once, after AddPiece has placed the cube. Update always offsets from it, so
  // the cube circles its place with a radius of 0.01 and never drifts.
  void Start() override { m_base = transform().localPosition(); }
  void Update() override {
    float t = engine::Time::time() * 2.0f + m_phase;
    transform().SetLocalPosition(m_base + Vec3(std::sin(t), 0.0f, std::cos(t)) * 0.01f);
  }

 private:
  float m_phase = 0.0f;
  Vec3 m_base{0.0f};
};

// Each call makes a new material, so no two pieces share one, even where their colours are equal.
std::shared_ptr<engine::Material> MakeMaterial(const Color& color, engine::Shading shading = engine::Shading::Lit) {
  auto material = std::make_shared<engine::Material>();
  material->color = color;
  material->shading = shading;
  return material;
}

// A root with its model and a hidden flash marker, as the cube and groove templates are built.
engine::GameObject* AddPiece(engine::Scene& scene, const char* name, const Vec3& position, const Vec3& modelScale,
                             const Color& color) {
  engine::GameObject* root = scene.CreateObject(name);
  // Only the root carries the position, and the scales sit on the children. The caller can
  // therefore turn or move the returned root, and model and marker follow without being stretched
  // by each other's scale.
  root->transform().SetLocalPosition(position);
  engine::GameObject* model = scene.CreateObject("Model", &root->transform());
  model->transform().SetLocalScale(modelScale);
  model->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, MakeMaterial(color));
  engine::GameObject* flash = scene.CreateObject("Flash", &root->transform());
  flash->transform().SetLocalScale(Vec3(kEdge * 1.2f));
  flash->AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, MakeMaterial({1, 1, 1, 0.8f}, engine::Shading::Unlit));
  // The marker stays in the scene as an inactive object: it adds to the number of objects and
  // components without being shown.
  flash->SetActive(false);
  return root;
}

void BuildLevel(engine::Scene& scene) {
  engine::Scene::BuildScope scope(scene);
  engine::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  const Vec3 eye{0.0f, 10.0f, -8.0f};
  camera->transform().SetPosition(eye);
  // The look direction must be normalized and must not be parallel to the up vector. Here it is
  // (0, -10, 8.6) before normalizing, a steep view down onto the board.
  camera->transform().SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0, 0, 0.6f) - eye), Vec3(0, 1, 0)));
  camera->AddComponent<engine::Camera>()->SetBackgroundColor({0.55f, 0.78f, 0.95f, 1});

  engine::GameObject* board = scene.CreateObject("Board");
  board->transform().SetLocalPosition({0, -0.02f, 1.8f});
  board->transform().SetLocalScale({7.0f, 1.0f, 7.0f});
  board->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane, MakeMaterial({0.93f, 0.92f, 0.88f, 1}));

  // A 30 x 20 picture of grooves.
  for (int i = 0; i < kGrooves; ++i) {
    // Column by column: i = 45 gives x = 2, y = 5. The colour follows the same indices and stays
    // below 1, with red ending at 0.88 and green at 0.875.
    int x = i / 20, y = i % 20;
    Color pixel{0.3f + 0.02f * static_cast<float>(x), 0.4f + 0.025f * static_cast<float>(y), 0.6f, 1};
    AddPiece(scene, "Groove", {(static_cast<float>(x) - 15.0f) * kEdge, 0.0f, static_cast<float>(y) * kEdge + 0.6f},
             {kEdge, kEdge * 0.25f, kEdge}, pixel);
  }
  // Two round towers of rings of 12 cubes, 25 rings each.
  for (int i = 0; i < kCubes; ++i) {
    // Cube 300 is the first of ring 25, so it starts the second tower, and ring % 25 puts it back
    // at the bottom.
    int ring = i / 12, slot = i % 12;
    int tower = ring < 25 ? 0 : 1;
    // Slots are 30 degrees apart and each ring is turned 15 degrees further, so the joints of one
    // ring lie over the middles of the ring below.
    float degrees = static_cast<float>(slot) * 30.0f + static_cast<float>(ring) * 15.0f;
    // Taking the angle from 90 makes the offset (sin, cos) of degrees in x and z, which matches a
    // turn about the y axis by the same degrees. Slot 3 of ring 0 is at 90 degrees, so r = 0 and
    // the cube sits at +3.6 in x.
    float r = glm::radians(90.0f - degrees);
    Vec3 p{(tower == 0 ? -6.0f : 6.0f) + std::cos(r) * 3.6f, static_cast<float>(ring % 25) + 0.5f, std::sin(r) * 3.6f};
    // p is counted in cube edges and becomes world units only here. The 0.5 in its height rests
    // the lowest ring on y = 0, with centres at 0.09.
    engine::GameObject* cube = AddPiece(scene, "Cube", p * kEdge + Vec3(0, 0, -1.6f), Vec3(kEdge), {0.4f, 0.2f, 1.0f, 1});
    cube->transform().SetLocalRotation(engine::AngleAxis(degrees, {0, 1, 0}));
    // The index serves as phase, so the cubes do not sway in step.
    cube->AddComponent<Sway>(static_cast<float>(i));
  }
}

engine::WindowConfig BenchWindow() {
  engine::WindowConfig config;
  config.fitToDesktop = false;
  // With vsync on, presenting could wait for the display's refresh and the frame time would
  // measure the monitor.
  config.vsync = false;
  return config;
}

// Marks the moment the frame's updates are done and drawing begins (it runs just before the window).
class UpdateDone : public engine::Subsystem {
 public:
  void EndFrame() override { cpuMs = ThreadCpuMs(); }
  double cpuMs = 0.0;
};

// Takes a copy, so sorting leaves the caller's samples in order. With an even count it picks the
// upper of the two middle values: of 300 samples, the one at index 150.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_LargestLevelFrame(benchmark::State& state) {
  engine::log::SetLevel(engine::log::Level::Warn);
  engine::AppConfig appConfig;
  appConfig.headless = false;
  engine::App app(appConfig);
  app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
  // Must be added before the window. EndFrame runs in the order of adding, so the other way round
  // the window's drawing would be counted as update time. The reference stays valid as the list
  // grows, because the app holds the subsystem by pointer.
  UpdateDone& updateDone = app.AddSubsystem(std::make_unique<UpdateDone>());
  auto created = engine::Window::Create(BenchWindow());
  if (!created) {
    state.SkipWithError("no window or GL context: run under xvfb-run");
    return;
  }
  engine::Window& window = app.AddSubsystem(std::move(created));
  BuildLevel(app.scene());
  // Warm-up: Start calls and other first-frame work happen here, and Finish keeps their drawing
  // out of the first measured frame.
  for (int i = 0; i < 10; ++i) app.Frame();
  engine::Renderer::Finish();

  std::vector<double> frame, update, submit, cpu, present;
  for (auto _ : state) {
    const auto started = Clock::now();
    const double cpuStarted = ThreadCpuMs();
    app.Frame();
    // Inside the timed span, so the frame time includes the drawing itself and not just the
    // issuing of its commands.
    engine::Renderer::Finish();
    const auto ended = Clock::now();
    // Google Benchmark expects seconds here, while the sample lists hold milliseconds.
    state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
    frame.push_back(Ms(ended - started));
    // Both readings come from this thread's CPU clock: 100.0 before the frame and 101.5 at
    // UpdateDone make 1.5 ms of update.
    update.push_back(updateDone.cpuMs - cpuStarted);
    submit.push_back(window.stats().submitCpuMs);
    // Adds this frame's two parts, so it must follow both pushes above.
    cpu.push_back(update.back() + submit.back());
    present.push_back(window.stats().presentMs);
  }
  state.counters["frame_ms_median"] = Median(frame);
  state.counters["update_cpu_ms_median"] = Median(update);
  state.counters["submit_cpu_ms_median"] = Median(submit);
  state.counters["cpu_ms_median"] = Median(cpu);
  state.counters["present_ms_median"] = Median(present);
  // Unlike the medians, the counts and sizes from here on are those of the last frame.
  state.counters["draw_calls"] = window.stats().drawCalls;
  state.counters["instances"] = window.stats().meshInstances;
  state.counters["width"] = window.drawableWidth();
  state.counters["height"] = window.drawableHeight();
}
BENCHMARK(BM_LargestLevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The child: open the window, build the level, draw one frame, report on the pipe, exit.
int FirstFrame(int reportFd) {
  engine::log::SetLevel(engine::log::Level::Warn);
  engine::AppConfig appConfig;
  appConfig.headless = false;
  engine::App app(appConfig);
  auto window = engine::Window::Create(BenchWindow());
  if (!window) return 1;
  app.AddSubsystem(std::move(window));
  BuildLevel(app.scene());
  app.Frame();
  // The byte goes out only after Finish, so the reader's clock covers the drawing too. A failed
  // window or write shows as exit code 1.
  engine::Renderer::Finish();
  const char done = 1;
  return write(reportFd, &done, 1) == 1 ? 0 : 1;
}

// Saves a frame of the measured scene, to see what is measured.
int SaveFrame(const char* file) {
  // Headless is left at its default, so each frame advances a fixed 1/60 s and the cubes' sway
  // does not depend on the machine's speed. The window still draws, being a subsystem.
  engine::AppConfig appConfig;
  engine::App app(appConfig);
  auto window = engine::Window::Create(BenchWindow());
  if (!window) return 1;
  engine::Window& shown = app.AddSubsystem(std::move(window));
  BuildLevel(app.scene());
  app.RunFrames(3);
  return shown.renderer().Screenshot(file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Both modes are handled before Google Benchmark sees the arguments, and return without running
  // a benchmark.
  if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrame(std::atoi(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return SaveFrame(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
