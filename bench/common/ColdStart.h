#pragma once
// Cold start of a benchmark program: it starts a fresh copy of itself with "--first-frame FD", and the copy
// writes one byte to FD once its first frame is on screen. Including this registers BM_ColdStartToFirstFrame;
// the program's main hands the copy's "--first-frame" to its own first-frame code.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The running program's own file, to start it again.
inline std::string SelfPath() {
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("/proc/self/exe");
}

// Seconds from starting the copy to its report; nothing (with `error` set) when it cannot run or draws nothing.
inline std::optional<double> TimeToFirstFrame(const std::string& self, std::string& error) {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) {
    error = "no pipe";
    return std::nullopt;
  }
  std::string fd = std::to_string(fds[1]);
  std::string program = self;
  std::string flag = "--first-frame";
  std::vector<char*> argv = {program.data(), flag.data(), fd.data(), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    close(fds[0]);
    close(fds[1]);
    error = "cannot start the program again";
    return std::nullopt;
  }
  close(fds[1]);
  char done = 0;
  const bool drawn = read(fds[0], &done, 1) == 1;
  const auto ended = std::chrono::steady_clock::now();
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!drawn) {
    error = "the program drew no frame (no display?)";
    return std::nullopt;
  }
  return std::chrono::duration<double>(ended - started).count();
}

// From spawning a fresh copy of the program to its first frame on screen.
inline void BM_ColdStartToFirstFrame(benchmark::State& state) {
  static const std::string self = SelfPath();
  for (auto _ : state) {
    std::string error;
    const std::optional<double> seconds = TimeToFirstFrame(self, error);
    if (!seconds) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(*seconds);
  }
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace bench
