// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal whose slave side stands in for a serial port: the test plays the device on
// the master side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
      return;
    termios tio{};
    if (::tcgetattr(master_, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(master_, TCSANOW, &tio);
    }
    slave_ = ::ptsname(master_);
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.empty(); }
  const std::string& SlavePath() const { return slave_; }
  void CloseMaster() {
    if (master_ >= 0)
      ::close(master_);
    master_ = -1;
  }

  bool Send(const std::vector<std::uint8_t>& bytes) {
    return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads what the port sent until `count` bytes are in or nothing more comes for `quietMs`.
  std::vector<std::uint8_t> Receive(std::size_t count, int quietMs = 2000) {
    std::vector<std::uint8_t> got;
    while (got.size() < count) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, quietMs) <= 0 || !(pfd.revents & POLLIN))
        break;
      std::uint8_t chunk[512];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0)
        break;
      got.insert(got.end(), chunk, chunk + n);
    }
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

}  // namespace tavik::testing
