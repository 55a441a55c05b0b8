// SPDX-License-Identifier: GPL-3.0-or-later
// One run of a shipped program, from its start to its reaped end, as the benchmarks time it:
// standard input empty, what it says kept for the figures' notes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tavik::bench {

struct TimedRun {
  int code = -1;
  double ms = 0;
  std::string said;  // its standard error, and its standard output too when asked
};

// `withOutput`: standard output joins standard error in `said`; otherwise it is thrown away.
inline TimedRun RunTimed(const std::vector<std::string>& args, bool withOutput) {
  char said[] = "/tmp/tavik_bench_XXXXXX";
  ::close(::mkstemp(said));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, said, O_WRONLY | O_TRUNC, 0600);
  if (withOutput)
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  TimedRun run;
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream file(said);
  run.said.assign(std::istreambuf_iterator<char>(file), {});
  ::unlink(said);
  return run;
}

}  // namespace tavik::bench
