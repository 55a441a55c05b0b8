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
#include "tests/support/terminal_holder.h"

namespace tavik {
namespace {

TEST(DeviceUsers, AnotherProcessHoldingTheTerminalIsFoundAndThisOneNever) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  struct stat device {};
  ASSERT_EQ(::stat(pty.SlavePath().c_str(), &device), 0);
  testing::TerminalHolder child(pty.SlavePath(), testing::TerminalHolder::Lock::kNone);
  ASSERT_TRUE(child.holding());
  // This process holds the terminal as well, and is passed over.
  const int own = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(own, 0);
  EXPECT_EQ(OtherProcessWithDeviceOpen(device.st_rdev), child.pid());

  child.Stop();
  EXPECT_EQ(OtherProcessWithDeviceOpen(device.st_rdev), 0) << "only this process has it open";
  ::close(own);
}

}  // namespace
}  // namespace tavik
