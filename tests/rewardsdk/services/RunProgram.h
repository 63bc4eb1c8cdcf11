#pragma once
// Runs a program with arguments (no shell) and gives its exit code and what it printed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sdktest {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline ProgramRun RunProgram(const std::vector<std::string>& args) {
  char name[] = "/tmp/mosaic-run-XXXXXX";
  const int out = ::mkstemp(name);
  ProgramRun run;
  if (out < 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(name);
  run.output = text.str();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace sdktest
