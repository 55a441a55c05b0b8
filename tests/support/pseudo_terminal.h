// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal whose slave side stands in for a serial port: the test plays the device on
// the master side. Nothing holds the slave side: the master sees a hang-up whenever the program
// under test has its port closed, and a test that wants the device to keep the terminal up holds
// it itself.
#pragma once

#include <poll.h>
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

 private:
  panel::RawPseudoTerminal terminal_;
};

}  // namespace tavik::testing
