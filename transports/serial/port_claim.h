// SPDX-License-Identifier: GPL-3.0-or-later
// A claim on a serial device, taken before anything may change it: a descriptor of our own,
// locked with flock, on a terminal that no other program uses exclusively. A port another
// program holds is refused here, with its line settings and its exclusive-use flag untouched,
// whoever runs us (TIOCEXCL does not stop root; the lock and the flag's query do).
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "port/serial_port.h"

namespace tavik {

class PortClaim {
 public:
  // nullptr, with the reason in `failure`, when the device cannot be claimed.
  static std::unique_ptr<PortClaim> Take(const std::string& path, OpenFailure& failure);
  // Puts back the line settings found at the claim, then releases the lock.
  ~PortClaim();
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;

  int Descriptor() const { return fd_; }

 private:
  PortClaim(int fd, const termios& found) : fd_(fd), found_(found) {}

  int fd_;
  termios found_;
};

// Whether Qt Serial Port can name the port's lock file: it names it after the whole path, and a
// file name has at most NAME_MAX bytes.
bool LockFileNameFits(const std::string& path);

// The cause of a failed open(2) or flock(2) of a device, by its errno.
OpenFailure FailureOfErrno(int error);
// A failure as it is, and for a port another program holds, that program where it is seen.
OpenFailure HeldBySomeone(OpenFailure failure, const std::string& path);
// A port whose exclusive-use flag is set: held by the program seen with it open or locked, or,
// when none is (the flag outlived a killed program, or its holder is another user's), a port that
// refuses exclusive use, naming nobody.
OpenFailure RefusedExclusiveUse(const std::string& path);

}  // namespace tavik
