// SPDX-License-Identifier: GPL-3.0-or-later
// Another program holding a terminal: a child process that opens it (and, when asked, locks it
// with flock or sets its exclusive-use flag) and waits until it is stopped.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tavik::testing {

class TerminalHolder {
 public:
  enum class Lock { kNone, kFlock, kExclusive };

  TerminalHolder(const std::string& path, Lock lock) {
    int ready[2];
    if (::pipe(ready) != 0)
      return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int held = ::open(path.c_str(), O_RDWR | O_NOCTTY);
      const bool ok =
          held >= 0 &&
          (lock == Lock::kNone || (lock == Lock::kFlock && ::flock(held, LOCK_EX | LOCK_NB) == 0) ||
           (lock == Lock::kExclusive && ::ioctl(held, TIOCEXCL) == 0));
      const char report = ok ? '1' : '0';
      if (::write(ready[1], &report, 1) != 1)
        ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    char report = '0';
    holding_ = pid_ > 0 && ::read(ready[0], &report, 1) == 1 && report == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~TerminalHolder() { Stop(); }
  TerminalHolder(const TerminalHolder&) = delete;
  TerminalHolder& operator=(const TerminalHolder&) = delete;

  // Whether the child has the terminal open (and locked, when asked).
  bool holding() const { return holding_; }
  pid_t pid() const { return pid_; }

  void Stop() {
    if (pid_ <= 0)
      return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace tavik::testing
