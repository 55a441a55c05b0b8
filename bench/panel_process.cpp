#include "bench/panel_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavik::bench {

PanelProcess::PanelProcess(const std::string& program, const std::vector<std::string>& options) {
  std::vector<std::string> args{program};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Only the first line is read: later writes of the panel meet a closed pipe and must fail
  // quietly rather than end it. An ignored signal stays ignored in the spawned program.
  ::signal(SIGPIPE, SIG_IGN);
  int out[2];
  if (::pipe(out) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  char c = 0;
  pollfd pfd{out[0], POLLIN, 0};
  while (::poll(&pfd, 1, 10'000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
    terminal_ += c;
  ::close(out[0]);
}

PanelProcess::~PanelProcess() {
  if (pid_ <= 0)
    return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace tavik::bench
