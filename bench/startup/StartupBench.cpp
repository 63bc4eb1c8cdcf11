// The game's start against the floor of any windowed program here: from starting a process to its first frame
// on screen, for an empty SDL window with an OpenGL 3.3 context (this program again, run with --empty-window)
// and for the game (`mosaic --frames 1 --report`, on a fresh data folder as on a first start, and again on the
// same folder as on every later start), taken in turns in one run so the machine's load falls on all alike.
// Each time runs from posix_spawn to the child's first line on its stdout, which it writes once its first frame
// has been shown. The game's own report adds what its start went on (start_ms). Other builds of the game
// named after ROUNDS are timed in the same rounds, so a change is measured before and after side by side.
// Needs a display.
//   startup_bench [ROUNDS] [GAME ...]
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

const auto g_processStart = std::chrono::steady_clock::now();

double MsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The floor: an SDL window of the game's size with an OpenGL 3.3 core context, cleared and shown once. Its
// start goes on the same steps as the game's: the window (SDL's video, the window, the GL driver and the
// context) and the present (clear and swap).
int EmptyWindow() {
  const auto opening = std::chrono::steady_clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  SDL_GL_SetSwapInterval(1);
  const double windowMs = MsSince(opening);
  const auto presenting = std::chrono::steady_clock::now();
  glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  const double presentMs = MsSince(presenting);
  std::printf("{\"first_frame_ms\":%.3f,\"start_ms\":{\"window\":%.3f,\"first_present\":%.3f}}\n",
              MsSince(g_processStart), windowMs, presentMs);
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

struct Run {
  double spawnToFrameMs = 0.0;
  nlohmann::json report;
};

// Starts `argv`, and times it to the first line it writes.
std::optional<Run> TimeToFirstLine(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string line;
  char c = 0;
  std::optional<std::chrono::steady_clock::time_point> ended;
  while (read(out[0], &c, 1) == 1) {
    if (c == '\n') {
      ended = std::chrono::steady_clock::now();
      break;
    }
    line += c;
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return std::nullopt;
  Run run;
  run.spawnToFrameMs = std::chrono::duration<double, std::milli>(*ended - started).count();
  run.report = nlohmann::json::parse(line, nullptr, false);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--empty-window") == 0) return EmptyWindow();
  const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
  // Builds of the game to time beside this one (another commit's, say), in the same rounds.
  std::vector<std::string> games = {MOSAIC_GAME};
  for (int i = 2; i < argc; ++i) games.emplace_back(argv[i]);
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "startup_bench: needs a display (run under Xvfb)\n");
    return 1;
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) return 1;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("mosaic-startup-" + std::to_string(getpid()));
  auto gameName = [&](size_t i) { return i == 0 ? std::string("game") : "game " + std::to_string(i + 1); };
  std::vector<std::pair<std::string, std::vector<std::string>>> runs = {{"empty window", {self, "--empty-window"}}};
  for (size_t i = 0; i < games.size(); ++i) {
    const std::vector<std::string> game = {games[i], "--frames", "1", "--report", "--log-level", "off", "--data-dir",
                                           (data / std::to_string(i)).string()};
    runs.push_back({gameName(i) + ", first start", game});
    runs.push_back({gameName(i) + ", later start", game});
  }
  std::map<std::string, std::vector<double>> times;
  std::map<std::string, std::vector<double>> steps;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(data);
    for (const auto& [name, args] : runs) {
      std::optional<Run> run = TimeToFirstLine(args);
      if (!run) {
        std::fprintf(stderr, "startup_bench: %s drew no frame\n", name.c_str());
        return 1;
      }
      times[name].push_back(run->spawnToFrameMs);
      if (run->report.contains("first_frame_ms"))
        times[name + " (own report)"].push_back(run->report["first_frame_ms"].get<double>());
      if (run->report.contains("start_ms"))
        for (const auto& [step, ms] : run->report["start_ms"].items()) steps[name + ": " + step].push_back(ms.get<double>());
    }
  }
  std::filesystem::remove_all(data);
  for (size_t i = 1; i < games.size(); ++i) std::printf("%s: %s\n", gameName(i).c_str(), games[i].c_str());
  const double floor = Median(times["empty window"]);
  std::printf("%d rounds; median ms from starting the process to its first frame on screen\n", rounds);
  for (const auto& [name, args] : runs)
    std::printf("  %-22s %7.1f ms   %.2fx the empty window\n", name.c_str(), Median(times[name]), Median(times[name]) / floor);
  std::printf("by the programs' own clocks (from their start, after loading)\n");
  for (const auto& [name, args] : runs) std::printf("  %-34s %7.1f ms\n", (name + " (own report)").c_str(), Median(times[name + " (own report)"]));
  std::printf("what the starts went on (median ms; font_faces a count)\n");
  for (const auto& [step, values] : steps) std::printf("  %-38s %7.1f\n", step.c_str(), Median(values));
  return 0;
}
