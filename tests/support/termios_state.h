// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal's line settings and exclusive-use flag, to show that something left them alone, and
// the state in which a pseudo-terminal refuses even parity.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <ostream>

namespace tavik::testing {

struct LineState {
  termios tio{};
  int exclusive = -1;

  static LineState Of(int fd) {
    LineState state;
    ::tcgetattr(fd, &state.tio);
    ::ioctl(fd, TIOCGEXCL, &state.exclusive);
    return state;
  }
  bool operator==(const LineState& other) const {
    return tio.c_iflag == other.tio.c_iflag && tio.c_oflag == other.tio.c_oflag &&
           tio.c_cflag == other.tio.c_cflag && tio.c_lflag == other.tio.c_lflag &&
           std::equal(tio.c_cc, tio.c_cc + NCCS, other.tio.c_cc) &&
           ::cfgetospeed(&tio) == ::cfgetospeed(&other.tio) && exclusive == other.exclusive;
  }
};

inline void PrintTo(const LineState& state, std::ostream* os) {
  *os << std::oct << "iflag 0" << state.tio.c_iflag << " oflag 0" << state.tio.c_oflag << " cflag 0"
      << state.tio.c_cflag << " lflag 0" << state.tio.c_lflag << std::dec << " speed "
      << ::cfgetospeed(&state.tio) << " exclusive " << state.exclusive;
}

// Raw at 19200 baud without parity, as a port is left that could not take even parity: a
// pseudo-terminal in this state answers EINVAL to a request that changes only the parity.
// Returns whether the terminal now refuses even parity.
inline bool LeaveRefusingEvenParity(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0)
    return false;
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_iflag |= IGNPAR;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B19200);
  ::cfsetospeed(&tio, B19200);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0)
    return false;
  termios even = tio;
  even.c_cflag |= PARENB;
  return ::tcsetattr(fd, TCSANOW, &even) != 0;
}

}  // namespace tavik::testing
