// SPDX-License-Identifier: GPL-3.0-or-later
// Opening real devices: why an open fails, a port another program holds left exactly as its
// holder has it, and a port that refuses part of the line settings opened all the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <string>

#include "tests/support/lock_file.h"
#include "tests/support/open_cause_name.h"
#include "tests/support/own_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/qt_application.h"
#include "tests/support/terminal_holder.h"
#include "tests/support/termios_state.h"
#include "transports/serial/qt_serial_port.h"
#include "transports/serial/serial_words.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;
using testing::LineState;
using testing::PseudoTerminal;

using testing::CauseName;

// A symbolic link to `target` whose path is exactly `length` characters long.
class LinkOfLength {
 public:
  LinkOfLength(const fs::path& target, std::size_t length) {
    dir_ = fs::temp_directory_path() / ("tavik-long-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::path path = dir_;
    // Directories of 100 characters, then a last name that makes up the length.
    while (path.string().size() + 1 + 100 + 1 < length)
      path /= std::string(100, 'd');
    fs::create_directories(path);
    path /= std::string(length - path.string().size() - 1, 'p');
    fs::create_symlink(target, path);
    path_ = path.string();
  }
  ~LinkOfLength() { fs::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  fs::path dir_;
  std::string path_;
};

TEST(PortOpen, SaysWhyAPathDoesNotOpen) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const LinkOfLength tooLong(pty.SlavePath(), 251);
  const fs::path regular = fs::temp_directory_path() / ("tavik-file-" + std::to_string(::getpid()));
  std::ofstream(regular) << "not a port\n";
  struct Case {
    std::string path;
    SerialCause cause;
  };
  const Case cases[] = {
      {"/dev/tavik-no-such-port", SerialCause::kNotPresent},
      {"/tmp/tavik-no-such-dir/port", SerialCause::kNotPresent},
      {"/dev/null", SerialCause::kNotSerial},
      {fs::temp_directory_path().string(), SerialCause::kNotSerial},
      {tooLong.path(), SerialCause::kNameTooLong},
      {regular.string(), SerialCause::kNotSerial},
  };
  QtPortProvider provider;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    OpenFailure failure;
    EXPECT_EQ(provider.Open(c.path, failure), nullptr);
    const OpenFailure expected = SerialFailure(c.cause);
    EXPECT_STREQ(CauseName(failure.cause), CauseName(expected.cause));
    EXPECT_EQ(failure.words, expected.words);
  }
  fs::remove(regular);
}

TEST(PortOpen, LongestPathTheLockFileTakesOpens) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const LinkOfLength longest(pty.SlavePath(), 250);
  OpenFailure failure;
  EXPECT_NE(QtPortProvider().Open(longest.path(), failure), nullptr)
      << CauseName(failure.cause) << ": " << failure.words;
}

// Anyone may write to /var/lock. What stands there under a port's lock name and is no lock file
// refuses the port at once, under the device's name and through a link alike, and says which
// file it is; it never blocks the open (a FIFO) or reads without end (a link to /dev/zero).
TEST(PortOpen, ALockFileThatIsNoLockFileRefusesThePortAndIsNamed) {
  if (::access("/var/lock", W_OK) != 0)
    GTEST_SKIP() << "/var/lock is not ours to write";
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::string lockFile = testing::LockFileOf(pty.SlavePath());
  const fs::path dir = fs::temp_directory_path() / ("tavik-lock-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string link = (dir / "panel").string();
  fs::create_symlink(pty.SlavePath(), link);
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", lockFile); }},
      {"an empty file", [&] { std::ofstream{lockFile}; }},
      {"an oversized file", [&] { std::ofstream(lockFile) << std::string(4096, '1'); }},
      {"no PID", [&] { std::ofstream(lockFile) << "\x01\x02\x03"; }},
  };
  QtPortProvider provider;
  for (const auto& c : cases) {
    for (const std::string& port : {pty.SlavePath(), link}) {
      SCOPED_TRACE(std::string(c.name) + " through " + port);
      fs::remove(lockFile);
      c.make();
      OpenFailure failure;
      EXPECT_EQ(provider.Open(port, failure), nullptr);
      EXPECT_STREQ(CauseName(failure.cause), "other");
      EXPECT_TRUE(failure.words.starts_with("Файл блокировки порта " + lockFile + " "))
          << failure.words;
    }
  }
  // A lock file of a process that has gone is stale, in UUCP's form or in Qt's (the PID, then
  // the program's and the host's names): the port opens.
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  fs::remove(lockFile);
  std::ofstream(lockFile) << gone << "\ntavik\nhost\n";
  OpenFailure failure;
  EXPECT_NE(provider.Open(link, failure), nullptr) << failure.words;
  fs::remove(lockFile);
  fs::remove_all(dir);
}

// Another program on the port, with the locks it takes; set apart by line settings of its own.
struct Holder {
  const char* name;
  bool flock;
  bool exclusive;
  bool lockFile;  // a UUCP lock file in /var/lock with the holder's PID
};

class HeldPort : public ::testing::TestWithParam<Holder> {};

TEST_P(HeldPort, IsRefusedAndKeepsItsSettingsAndItsExclusiveFlag) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const int held = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  termios own{};
  ASSERT_EQ(::tcgetattr(held, &own), 0);
  own.c_lflag |= ICANON | ECHO;
  own.c_cflag = (own.c_cflag & ~CSIZE) | CS7 | CSTOPB;
  ::cfsetispeed(&own, B9600);
  ::cfsetospeed(&own, B9600);
  ASSERT_EQ(::tcsetattr(held, TCSANOW, &own), 0);
  if (GetParam().flock) {
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  }
  if (GetParam().exclusive) {
    ASSERT_EQ(::ioctl(held, TIOCEXCL), 0);
  }
  const std::string lockFile = testing::LockFileOf(pty.SlavePath());
  if (GetParam().lockFile) {
    std::ofstream(lockFile) << std::setw(10) << ::getppid() << '\n';  // a process that lives on
  }
  const LineState before = LineState::Of(held);

  // We run as root: TIOCEXCL alone does not stop this open.
  QtPortProvider provider;
  OpenFailure failure;
  EXPECT_EQ(provider.Open(pty.SlavePath(), failure), nullptr);
  EXPECT_STREQ(CauseName(failure.cause), "busy");
  EXPECT_EQ(LineState::Of(held), before);
  if (GetParam().lockFile) {
    EXPECT_TRUE(fs::exists(lockFile)) << "the holder's lock file stays";
    fs::remove(lockFile);
  }
  ::close(held);
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldPort,
                         ::testing::Values(Holder{"Flock", true, false, false},
                                           Holder{"ExclusiveFlag", false, true, false},
                                           Holder{"FlockAndExclusiveFlag", true, true, false},
                                           Holder{"LockFile", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program that holds the port is named: found by its descriptor on the device, or by the PID
// its lock file gives.
TEST(PortOpen, TheProgramHoldingThePortIsNamed) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  testing::TerminalHolder child(pty.SlavePath(), testing::TerminalHolder::Lock::kFlock);
  ASSERT_TRUE(child.holding());

  QtPortProvider provider;
  OpenFailure failure;
  EXPECT_EQ(provider.Open(pty.SlavePath(), failure), nullptr);
  EXPECT_STREQ(CauseName(failure.cause), "busy");
  EXPECT_EQ(failure.holder, testing::ProcessAsHolder(child.pid()));
  EXPECT_EQ(failure.words,
            "Порт занят другой программой: " + testing::ProcessAsHolder(child.pid()) + ".");
  child.Stop();

  if (::access("/var/lock", W_OK) == 0) {
    const std::string lockFile = testing::LockFileOf(pty.SlavePath());
    std::ofstream(lockFile) << std::setw(10) << ::getppid() << '\n';  // a process that lives on
    failure = {};
    EXPECT_EQ(provider.Open(pty.SlavePath(), failure), nullptr);
    EXPECT_EQ(failure.holder, testing::ProcessAsHolder(::getppid()));
    fs::remove(lockFile);
  }
}

// A program that set the exclusive-use flag and has since ended leaves it on a pseudo-terminal,
// as a killed program does on a device that keeps it. No program holds the port, and this one,
// which asks, is never named for it: the port refuses exclusive use and names nobody.
TEST(PortOpen, AnExclusiveFlagNoProgramHoldsNamesNoProgram) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_TRUE(pty.LeaveExclusiveUseSet());
  {
    const int probe = ::open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_EQ(LineState::Of(probe).exclusive, 1) << "the flag outlived its program";
    ::close(probe);
  }

  QtPortProvider provider;
  OpenFailure failure;
  EXPECT_EQ(provider.Open(pty.SlavePath(), failure), nullptr);
  EXPECT_STREQ(CauseName(failure.cause), "busy");
  EXPECT_EQ(failure.holder, "");
  EXPECT_EQ(failure.words, SerialFailure(SerialCause::kExclusiveUseRefused).words);
  EXPECT_EQ(failure.words.find(std::to_string(::getpid())), std::string::npos) << failure.words;
  EXPECT_EQ(failure.words.find("Порт занят другой программой"), std::string::npos);
}

TEST(PortOpen, PortThatRefusesEvenParityOpensExchangesAndGetsItsSettingsBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const int device = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  ASSERT_TRUE(testing::LeaveRefusingEvenParity(device)) << "the pseudo-terminal takes parity";
  const LineState before = LineState::Of(device);

  QtPortProvider provider;
  OpenFailure failure;
  auto port = provider.Open(pty.SlavePath(), failure);
  ASSERT_NE(port, nullptr) << CauseName(failure.cause) << ": " << failure.words;
  const LineState open = LineState::Of(device);
  EXPECT_EQ(::cfgetospeed(&open.tio), B19200);
  EXPECT_EQ(open.tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(open.tio.c_iflag & (IXON | IXOFF), 0u);
  port->Write(Bytes{0x80, 0x11, 0x13, 0xFF});
  EXPECT_EQ(pty.Receive(4), (Bytes{0x80, 0x11, 0x13, 0xFF}));
  ASSERT_TRUE(pty.Send({0x13, 0x11, 0x00}));
  Bytes got;
  for (int i = 0; i < 500 && got.size() < 3; ++i) {
    if (const auto byte = port->ReadByte())
      got.push_back(*byte);
    else
      ::usleep(2000);
  }
  EXPECT_EQ(got, (Bytes{0x13, 0x11, 0x00})) << "raw, without flow control";
  port.reset();
  EXPECT_EQ(LineState::Of(device), before) << "closing puts the settings back";
  ::close(device);
}

}  // namespace
}  // namespace tavik
