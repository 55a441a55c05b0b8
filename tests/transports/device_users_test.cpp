// SPDX-License-Identifier: GPL-3.0-or-later
// The look through /proc for another process with a device open: it finds a program that holds
// a pseudo-terminal, and never names this process for its own descriptors.
#include "transports/serial/device_users.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/pseudo_terminal.h"

namespace tavik {
namespace {

TEST(DeviceUsers, AnotherProcessHoldingTheTerminalIsFoundAndThisOneNever) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  struct stat device {};
  ASSERT_EQ(::stat(pty.SlavePath().c_str(), &device), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char ok = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY) >= 0 ? '1' : '0';
    if (::write(ready[1], &ok, 1) != 1)
      ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  EXPECT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, '1');
  ::close(ready[0]);
  ::close(ready[1]);
  // This process holds the terminal as well, and is passed over.
  const int own = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(own, 0);
  EXPECT_EQ(OtherProcessWithDeviceOpen(device.st_rdev), child);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(OtherProcessWithDeviceOpen(device.st_rdev), 0) << "only this process has it open";
  ::close(own);
}

}  // namespace
}  // namespace tavik
