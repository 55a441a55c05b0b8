// SPDX-License-Identifier: GPL-3.0-or-later
// The built tavik-cli against a panel on a real pseudo-terminal: the panel core answering on a
// terminal this test holds (so that it records every frame), and the tavik-panel program itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "programs/panel/frame_reader.h"
#include "programs/panel/panel_model.h"
#include "protocol/frame.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"
#include "tests/support/other_user.h"
#include "tests/support/own_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/termios_state.h"
#include "tests/support/tool_process.h"
#include "tests/support/varying_text.h"

namespace tavik {
namespace {

using ::tavik::testing::FileText;
using ::tavik::testing::Hex;
using ::tavik::testing::PseudoTerminal;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

using Outcome = ::tavik::testing::ToolEnd;
using Child = ::tavik::testing::ToolProcess;

std::vector<std::string> Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return args;
}

// The panel core on the master side of a terminal; the tool opens the slave side.
class PanelOnPty : public ::testing::Test {
 protected:
  PseudoTerminal pty;
  panel::FrameReader reader;
  panel::PanelModel model;
  std::vector<Bytes> frames;  // every whole frame the tool sent, as sent

  void SetUp() override { ASSERT_TRUE(pty.ok()); }

  // Plays the panel on whatever arrived; answers each frame as the panel core does.
  void ServeOnce() {
    const Bytes got = pty.Receive(1, 0);
    if (got.empty())
      return;
    for (const auto& frame : reader.Feed(got)) {
      frames.push_back(BuildFrame(frame.function, frame.payload));
      const auto reaction = model.Answer(frame);
      if (!reaction.answer.empty())
        pty.Send(reaction.answer);
    }
  }

  Outcome Run(std::vector<std::string> args) {
    Child child(Cli(std::move(args)));
    return child.Finish([this] { ServeOnce(); });
  }
};

TEST_F(PanelOnPty, ExampleLayoutsGoOutFrameForFrameAndReadBackAsTheFile) {
  struct Case {
    std::string file;
    std::size_t namesSize, unitsSize;
    Bytes namesStart, namesEnd, unitsStart, unitsEnd;
  };
  const Case cases[] = {
      {"pellan.json", 28, 13,
       Hex("80 6D 17 01 02 05 00 03 00 04 49 62 61 74 01 04 55 62 61 74 02 04 51 62 61 74"),
       Hex("ED 97"), Hex("80 6D 08 02 01 41 01 56 02 41 68"), Hex("78 9C")},
      {"startup.json", 190, 86, Hex("80 6D B9 01 00 01 04 08 00 02 55 61 01 02 55 62"),
       Hex("6F 73"), Hex("80 6D 51 02 01 56 01 56"), Hex("01 41 A3 06")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    frames.clear();
    const auto write = Run({"write", "--port", pty.SlavePath(), kExamples + "/" + c.file});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(write.out, "Запись прошла успешно\n");
    ASSERT_EQ(frames.size(), 2u);
    const Bytes& names = frames[0];
    const Bytes& units = frames[1];
    ASSERT_EQ(names.size(), c.namesSize);
    ASSERT_EQ(units.size(), c.unitsSize);
    EXPECT_EQ(Bytes(names.begin(), names.begin() + static_cast<long>(c.namesStart.size())),
              c.namesStart);
    EXPECT_EQ(Bytes(names.end() - 2, names.end()), c.namesEnd);
    EXPECT_EQ(Bytes(units.begin(), units.begin() + static_cast<long>(c.unitsStart.size())),
              c.unitsStart);
    EXPECT_EQ(Bytes(units.end() - static_cast<long>(c.unitsEnd.size()), units.end()), c.unitsEnd);

    const auto read = Run({"read", "--port", pty.SlavePath()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, FileText(kExamples + "/" + c.file));
  }
}

TEST_F(PanelOnPty, VerifyAgreesWithAPanelThatKeptTheLayout) {
  const auto outcome =
      Run({"write", "--verify", "--port", pty.SlavePath(), kExamples + "/dcm2.json"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(frames.size(), 3u);
}

// A panel that acknowledges the names frame, then sends more that is no answer to anything, and
// never answers the units frame: the rest of an acknowledgement that came in two parts, or a
// second acknowledgement during the pause. Neither may pass for the units frame's acceptance.
TEST_F(PanelOnPty, WhatArrivesBeforeTheUnitsFrameIsNoAcceptanceOfIt) {
  using Steady = std::chrono::steady_clock;
  struct Case {
    const char* name;
    std::size_t firstPart;  // bytes of the acknowledgement sent at once
    int laterMs;            // when the rest, or the acknowledgement again, follows
  };
  const Case cases[] = {{"an acknowledgement in two parts 20 ms apart", 3, 20},
                        {"a second acknowledgement 100 ms later", 6, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frames.clear();
    Bytes later;
    Steady::time_point laterAt;
    Child child(Cli({"write", "--port", pty.SlavePath(), kExamples + "/pellan.json"}));
    const auto outcome = child.Finish([&] {
      for (const auto& frame : reader.Feed(pty.Receive(1, 0))) {
        frames.push_back(BuildFrame(frame.function, frame.payload));
        if (frames.size() > 1)
          continue;  // the units frame goes unanswered
        const Bytes ack = model.Answer(frame).answer;
        ASSERT_EQ(ack.size(), 6u);
        pty.Send(Bytes(ack.begin(), ack.begin() + static_cast<long>(c.firstPart)));
        later = c.firstPart < ack.size()
                    ? Bytes(ack.begin() + static_cast<long>(c.firstPart), ack.end())
                    : ack;
        laterAt = Steady::now() + std::chrono::milliseconds(c.laterMs);
      }
      if (!later.empty() && Steady::now() >= laterAt) {
        pty.Send(later);
        later.clear();
      }
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(testing::MaskVarying(outcome.err),
              "tavik-cli: Нет ответа\ntavik-cli: Панель приняла кадр названий, но на кадр единиц "
              "не ответила за #,# с.\n");
    EXPECT_TRUE(outcome.out.empty()) << "no success is reported";
    EXPECT_EQ(frames.size(), 2u) << "names and units";
  }
}

// The tool as an ordinary user runs it: a copy that user may run, root's privileges dropped.
std::vector<std::string> CliAsNobody(testing::FolderForAll& folder, std::vector<std::string> args) {
  args.insert(args.begin(), folder.Copy(TAVIK_CLI_PATH));
  return testing::AsNobody(std::move(args));
}

const std::string kName = "tavik-cli: ";  // every error line starts with it
const std::string kOpenFailed = "Ошибка открытия порта";
// This test holds the port, and is named.
const std::string kHeldLine =
    "Порт занят другой программой: " + testing::ThisProcessAsHolder() + ".";
const std::string kPermissionLine =
    "Нет прав на доступ к порту. Добавьте пользователя в группу dialout "
    "(sudo usermod -aG dialout $USER) и войдите в систему заново.";

TEST_F(PanelOnPty, PortHeldByAnotherProgramIsLeftAsItWasWhoeverRunsTheTool) {
  const int held = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  termios own{};
  ASSERT_EQ(::tcgetattr(held, &own), 0);
  own.c_lflag |= ICANON | ECHO;
  ::cfsetispeed(&own, B9600);
  ::cfsetospeed(&own, B9600);
  ASSERT_EQ(::tcsetattr(held, TCSANOW, &own), 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::ioctl(held, TIOCEXCL), 0);
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);  // anyone could use it, were it free
  const testing::LineState before = testing::LineState::Of(held);

  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const std::vector<std::string> write{"write", "--port", pty.SlavePath(),
                                       forAll.Copy(kExamples + "/pellan.json")};
  for (const bool root : {true, false}) {
    SCOPED_TRACE(root ? "root" : "nobody");
    Child child(root ? Cli(write) : CliAsNobody(forAll, write));
    const auto outcome = child.Finish([this] { ServeOnce(); });
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.err,
              kName + pty.SlavePath() + ": " + kOpenFailed + "\n" + kName + kHeldLine + "\n");
    EXPECT_EQ(testing::LineState::Of(held), before) << "the holder's settings and exclusive flag";
  }
  ::close(held);
  EXPECT_TRUE(frames.empty());
}

// The exclusive-use flag left by a program that has ended: root's open gets through and asks the
// flag, an ordinary user's is refused with EBUSY. Either way nobody is seen holding the port, and
// the tool, which asks, never names itself: the port refuses exclusive use, naming no program.
TEST_F(PanelOnPty, AnExclusiveFlagNoProgramHoldsNamesNoProgramWhoeverRunsTheTool) {
  ASSERT_TRUE(pty.LeaveExclusiveUseSet());
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);  // anyone could use it, were it free

  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const std::vector<std::string> read{"read", "--port", pty.SlavePath()};
  const std::string refused =
      "Порт не допускает монопольного доступа: на нём остался флаг исключительного использования "
      "(TIOCEXCL), а программы, которая держит порт, не видно. Закройте программы, работающие с "
      "портом, или отключите и снова подключите преобразователь.";
  for (const bool root : {true, false}) {
    SCOPED_TRACE(root ? "root" : "nobody");
    Child child(root ? Cli(read) : CliAsNobody(forAll, read));
    const auto outcome = child.Finish([this] { ServeOnce(); });
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.err,
              kName + pty.SlavePath() + ": " + kOpenFailed + "\n" + kName + refused + "\n");
  }
  EXPECT_TRUE(frames.empty());
}

TEST_F(PanelOnPty, FailedOpenNamesThePortTheCauseAndWhatToDo) {
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0600), 0);  // root's alone, as a port outside dialout
  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const std::string tooLong = "/tmp/" + std::string(250, 'p');
  struct Case {
    std::string port;
    bool asNobody;
    std::string cause;
  };
  const Case cases[] = {
      {pty.SlavePath(), true, kPermissionLine},
      {"/dev/tavik-no-such-port", false, "Устройство не найдено: порт отсутствует или отключён."},
      {"/dev/null", false, "Это не последовательный порт."},
      {tooLong, false,
       "Слишком длинный путь к порту для его файла блокировки. Укажите более короткую ссылку на "
       "устройство."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    const std::vector<std::string> read{"read", "--port", c.port};
    Child child(c.asNobody ? CliAsNobody(forAll, read) : Cli(read));
    const auto outcome = child.Finish([this] { ServeOnce(); });
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.err, kName + c.port + ": " + kOpenFailed + "\n" + kName + c.cause + "\n");
    EXPECT_TRUE(outcome.out.empty());
  }
  EXPECT_TRUE(frames.empty());
}

TEST_F(PanelOnPty, PortLeftRefusingEvenParityOpensAndExchanges) {
  const int device = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  ASSERT_TRUE(testing::LeaveRefusingEvenParity(device)) << "the pseudo-terminal takes parity";
  const testing::LineState before = testing::LineState::Of(device);
  const auto outcome =
      Run({"write", "--verify", "--port", pty.SlavePath(), kExamples + "/pellan.json"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(frames.size(), 3u) << "names, units and the read back";
  EXPECT_EQ(testing::LineState::Of(device), before);
  ::close(device);
}

TEST_F(PanelOnPty, DisplayTestStopsCleanlyOnInterrupt) {
  Child child(Cli({"test", "--port", pty.SlavePath()}));
  bool interrupted = false;
  const auto outcome = child.Finish([&] {
    ServeOnce();
    if (!interrupted && frames.size() >= 2) {
      ::kill(child.pid(), SIGINT);
      interrupted = true;
    }
  });
  EXPECT_EQ(outcome.exitCode, 128 + SIGINT) << outcome.err;  // ended by the signal, in order
  EXPECT_EQ(outcome.err, "");
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0][4], 0x90);  // the pattern of the process's first frame
  EXPECT_EQ(frames[1][4], 0x20);
  ASSERT_TRUE(model.lastTest());
  EXPECT_TRUE(model.lastTest()->wellFormed);
}

// The README's example: the tavik-panel program, a write, a read back.
TEST(PanelProgram, WriteThenReadReproducesTheFile) {
  const auto link = std::filesystem::temp_directory_path() /
                    ("tavik-cli-test-panel-" + std::to_string(::getpid()));
  Child panel({TAVIK_PANEL_PATH, "--link", link.string()});
  // The panel prints its terminal's path once the link is in place.
  for (int i = 0; i < 500 && !std::filesystem::is_symlink(link); ++i)
    ::usleep(10'000);
  ASSERT_TRUE(std::filesystem::is_symlink(link));

  const std::string file = kExamples + "/startup.json";
  const auto write = Child(Cli({"write", "--port", link.string(), file})).Finish();
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const auto saved = std::filesystem::path(::testing::TempDir()) / "tavik-cli-read.json";
  const auto read = Child(Cli({"read", "--port", link.string(), "-o", saved.string()})).Finish();
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(FileText(saved.string()), FileText(file));
  ::kill(panel.pid(), SIGTERM);
  EXPECT_EQ(panel.Finish().exitCode, 0);
}

// A tool killed in the middle of an exchange (SIGKILL, or SIGQUIT without a core) cannot put the
// port back. As a device forgets the exclusive-use flag with its last close, so does the virtual
// panel: the next run finds the port free, and leaves it as it found it.
TEST(PanelProgram, AToolKilledInAnExchangeLeavesThePortToTheNextRun) {
  const auto link = std::filesystem::temp_directory_path() /
                    ("tavik-cli-test-killed-" + std::to_string(::getpid()));
  Child panel({TAVIK_PANEL_PATH, "--silent", "--link", link.string()});
  for (int i = 0; i < 500 && !std::filesystem::is_symlink(link); ++i)
    ::usleep(10'000);
  ASSERT_TRUE(std::filesystem::is_symlink(link));
  const std::string terminal = std::filesystem::read_symlink(link).string();
  const auto flagOf = [&terminal] {
    const int fd = ::open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int exclusive = -1;
    ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    return exclusive;
  };
  for (const int signal : {SIGKILL, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(signal));
    Child killed(Cli({"read", "--port", link.string()}), [] {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::signal(SIGQUIT, SIG_DFL);  // as a shell starts it, whatever this test inherited
    });
    for (int i = 0; i < 250 && flagOf() != 1; ++i)  // the tool holds the port, waiting
      ::usleep(20'000);
    ASSERT_EQ(flagOf(), 1);
    ::kill(killed.pid(), signal);
    const auto killedEnd = killed.Finish();
    EXPECT_EQ(killedEnd.signal, signal) << killedEnd.err;
    // Looked at seldom: each look opens the terminal, and an open defers the panel's clearing.
    for (int i = 0; i < 250 && flagOf() != 0; ++i)
      ::usleep(20'000);
    EXPECT_EQ(flagOf(), 0) << "the port is left refused";
  }
  const int fd = ::open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  const testing::LineState before = testing::LineState::Of(fd);
  const auto test = Child(Cli({"test", "--port", link.string(), "--frames", "1"})).Finish();
  EXPECT_EQ(test.exitCode, 0) << test.err;
  EXPECT_EQ(testing::LineState::Of(fd), before);
  ::close(fd);
  ::kill(panel.pid(), SIGTERM);
  EXPECT_EQ(panel.Finish().exitCode, 0);
  // The killed tools' lock files are stale, and would be taken for such; they go all the same.
  std::string lockName = link.string();
  std::replace(lockName.begin(), lockName.end(), '/', '_');
  std::filesystem::remove("/var/lock/LCK.." + lockName);
}

}  // namespace
}  // namespace tavik
