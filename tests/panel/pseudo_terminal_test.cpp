// SPDX-License-Identifier: GPL-3.0-or-later
// The raw pseudo-terminal that stands in for a serial port: every byte goes through as it came,
// nothing is echoed, and the master sees a hang-up only once nobody holds the slave side.
#include "programs/panel/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tavik::panel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What arrives on `fd` until `count` bytes are in or nothing more comes for two seconds.
Bytes ReadUpTo(int fd, std::size_t count) {
  Bytes got;
  while (got.size() < count) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 2000) <= 0 || !(pfd.revents & POLLIN))
      break;
    std::uint8_t chunk[64];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0)
      break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

bool Write(int fd, const Bytes& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool HangUpShown(int master) {
  pollfd pfd{master, POLLIN, 0};
  return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLHUP);
}

// Flow control, line ends, the interrupt and end-of-file characters, erase, and bytes with the
// top bit set: a cooked terminal would act on or change each of them.
const Bytes kControlBytes = {0x11, 0x13, '\r', '\n', 0x03, 0x04, 0x7F, 0x80, 0xFF, 0x00};

TEST(RawPseudoTerminal, EveryByteGoesThroughBothWaysUnchangedAndNothingIsEchoed) {
  RawPseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const int port = ::open(terminal.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(port, 0) << terminal.slavePath();

  ASSERT_TRUE(Write(terminal.master(), kControlBytes));
  EXPECT_EQ(ReadUpTo(port, kControlBytes.size()), kControlBytes);
  ASSERT_TRUE(Write(port, kControlBytes));
  // An echo of the first direction would arrive here ahead of these bytes.
  EXPECT_EQ(ReadUpTo(terminal.master(), kControlBytes.size()), kControlBytes);
  ::close(port);
}

TEST(RawPseudoTerminal, MasterSeesAHangUpOnlyOnceTheSlaveIsReleased) {
  RawPseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const int port = ::open(terminal.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(port, 0);
  ::close(port);  // the program closes its port between exchanges
  EXPECT_FALSE(HangUpShown(terminal.master())) << "the hold keeps the terminal up";

  terminal.ReleaseSlave();
  EXPECT_EQ(terminal.slaveHold(), -1);
  EXPECT_TRUE(HangUpShown(terminal.master()));
}

}  // namespace
}  // namespace tavik::panel
