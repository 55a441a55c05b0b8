// SPDX-License-Identifier: GPL-3.0-or-later
// A built program run as a child process for tests that put it in hostile conditions: its
// standard output and error collected, anything set up in the child before it starts (a closed
// or full output, a file size limit, standard input from a pipe), and how it ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace tavik::testing {

struct ToolEnd {
  int exitCode = -1;  // as a shell shows it: 128 + the signal when a signal ended it
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string out, err;
  long peakResidentKib = 0;  // the most memory it held at once, as the system counted it
};

class ToolProcess {
 public:
  // `setup` runs in the child after its output pipes are in place and before the program starts.
  explicit ToolProcess(std::vector<std::string> args, const std::function<void()>& setup = {}) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
      return;
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      if (setup)
        setup();
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ToolProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_}) {
      if (fd >= 0)
        ::close(fd);
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Collects the output until the program ends, calling `onIdle` every few milliseconds.
  ToolEnd Finish(const std::function<void()>& onIdle = {}) {
    ToolEnd end;
    while (out_ >= 0 || err_ >= 0) {
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      ::poll(fds, 2, 5);
      Drain(out_, fds[0].revents, end.out);
      Drain(err_, fds[1].revents, end.err);
      if (onIdle)
        onIdle();
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    end.peakResidentKib = usage.ru_maxrss;
    pid_ = -1;
    if (WIFSIGNALED(status)) {
      end.signal = WTERMSIG(status);
      end.exitCode = 128 + end.signal;
    } else {
      end.exitCode = WEXITSTATUS(status);
    }
    return end;
  }

 private:
  static void Drain(int& fd, short revents, std::string& into) {
    if (fd < 0 || !(revents & (POLLIN | POLLHUP | POLLERR)))
      return;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      into.append(chunk, static_cast<std::size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

}  // namespace tavik::testing
