// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal whose slave side stands in for a serial port: the test plays the device on
// the master side. Nothing holds the slave side: the master sees a hang-up whenever the program
// under test has its port closed, and a test that wants the device to keep the terminal up holds
// it itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/panel/pseudo_terminal.h"

namespace tavik::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() { terminal_.ReleaseSlave(); }

  bool ok() const { return terminal_.ok() && terminal_.master() >= 0; }
  const std::string& SlavePath() const { return terminal_.slavePath(); }
  void CloseMaster() { terminal_.CloseMaster(); }

  bool Send(const std::vector<std::uint8_t>& bytes) {
    return ::write(terminal_.master(), bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Reads what the port sent until `count` bytes are in or nothing more comes for `quietMs`.
  std::vector<std::uint8_t> Receive(std::size_t count, int quietMs = 2000) {
    std::vector<std::uint8_t> got;
    while (got.size() < count) {
      pollfd pfd{terminal_.master(), POLLIN, 0};
      if (::poll(&pfd, 1, quietMs) <= 0 || !(pfd.revents & POLLIN))
        break;
      std::uint8_t chunk[512];
      const ssize_t n = ::read(terminal_.master(), chunk, sizeof chunk);
      if (n <= 0)
        break;
      got.insert(got.end(), chunk, chunk + n);
    }
    return got;
  }

  // Another program sets the exclusive-use flag on the slave side and ends: the flag stays set
  // with nobody holding the terminal. False when it could not be set.
  bool LeaveExclusiveUseSet() const {
    const pid_t setter = ::fork();
    if (setter == 0) {
      const int fd = ::open(SlavePath().c_str(), O_RDWR | O_NOCTTY);
      ::_exit(fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 0 : 1);
    }
    int status = -1;
    return setter > 0 && ::waitpid(setter, &status, 0) == setter && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

 private:
  panel::RawPseudoTerminal terminal_;
};

}  // namespace tavik::testing
