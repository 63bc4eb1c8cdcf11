#pragma once
// The mosaic-backend program as the tests run it: a command with its output and exit code, or a server of its
// own in a child process that a test may kill.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/BackendConfig.h"

extern char** environ;

namespace backendtest {

struct ProgramRun {
  int exitCode = -1;
  std::string out;  // standard output
};

inline std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program to its end (at most 30 s); standard error goes to the test's own.
inline ProgramRun RunBackendProgram(const std::vector<std::string>& arguments) {
  std::string command = "timeout 30 " + Quoted(MOSAIC_BACKEND_PROGRAM);
  for (const auto& argument : arguments) command += " " + Quoted(argument);
  ProgramRun run;
  FILE* program = ::popen(command.c_str(), "r");
  if (!program) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, program)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(program);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A config file with the keys (and sections) of `config`.
inline void WriteConfig(const std::filesystem::path& file, const BackendConfig& config, nlohmann::json extra = {}) {
  nlohmann::json json = extra.is_object() ? extra : nlohmann::json::object();
  json["appKey"] = config.appKey;
  json["appToken"] = config.appToken;
  json["PPPPP"] = config.PPPPP;
  json["VVVVV"] = config.VVVVV;
  json["strategyKeySalt"] = config.strategyKeySalt;
  std::ofstream(file) << json.dump(2);
}

// A backend serving in a child process until it is stopped or killed.
class BackendProcess {
 public:
  BackendProcess(const std::vector<std::string>& arguments, int port) : m_port(port) {
    std::vector<std::string> all{MOSAIC_BACKEND_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--port");
    all.push_back(std::to_string(port));
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
  }
  ~BackendProcess() { Kill(SIGTERM); }
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  // Waits until it answers its health check; false when it exited or never answered.
  bool WaitUntilServing() {
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(0, 200'000);
    for (int i = 0; i < 200 && m_pid > 0; ++i) {
      if (auto answer = client.Get("/healthz"); answer && answer->status == 200) return true;
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Kill(int signal) {
    if (m_pid <= 0) return;
    ::kill(m_pid, signal);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  pid_t m_pid = -1;
  int m_port;
};

}  // namespace backendtest
