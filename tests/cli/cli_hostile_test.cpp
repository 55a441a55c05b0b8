// SPDX-License-Identifier: GPL-3.0-or-later
// The built tavik-cli under hostile conditions, on real pseudo-terminals: stop signals during
// every wait, layout files that never end, nest without end or hide a NUL byte, and outputs that
// fail. Each case checks how the tool ended, what it said, that the port is usable by the next
// run with its line settings as they were, and that no file was lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "programs/panel/frame_reader.h"
#include "programs/panel/panel_model.h"
#include "protocol/frame.h"
#include "tests/support/file_text.h"
#include "tests/support/lock_file.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/termios_state.h"
#include "tests/support/tool_process.h"

namespace tavik {
namespace {

using ::tavik::testing::FileText;
using ::tavik::testing::LineState;
using ::tavik::testing::PseudoTerminal;
using ::tavik::testing::ToolEnd;
using ::tavik::testing::ToolProcess;
namespace fs = std::filesystem;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

std::vector<std::string> Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return args;
}

// The line settings and exclusive-use flag of a terminal, seen from a descriptor of our own.
LineState SettingsOf(const std::string& terminal) {
  const int fd = ::open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  const LineState state = LineState::Of(fd);
  ::close(fd);
  return state;
}

class Hostile : public ::testing::Test {
 protected:
  PseudoTerminal pty;
  panel::FrameReader reader;
  panel::PanelModel model;
  std::vector<Bytes> frames;  // every whole frame the tool sent
  std::size_t bytesSent = 0;  // everything that reached the line, frames or not
  bool answering = true;
  fs::path dir = fs::path(::testing::TempDir()) / ("tavik-hostile-" + std::to_string(::getpid()));

  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void ServeOnce() {
    const Bytes got = pty.Receive(1, 0);
    bytesSent += got.size();
    for (const auto& frame : reader.Feed(got)) {
      frames.push_back(BuildFrame(frame.function, frame.payload));
      const auto reaction = model.Answer(frame);
      if (answering && !reaction.answer.empty())
        pty.Send(reaction.answer);
    }
  }

  ToolEnd Run(std::vector<std::string> args, const std::function<void()>& setup = {}) {
    ToolProcess tool(Cli(std::move(args)), setup);
    return tool.Finish([this] { ServeOnce(); });
  }

  // The port works for the next run: a read brings back the layout the panel holds.
  void ExpectPortUsable() {
    answering = true;
    const auto read = Run({"read", "--port", pty.SlavePath()});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find("\"converter\""), std::string::npos);
  }

  std::string File(const std::string& name, const std::string& text) {
    const auto path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(Hostile, StopSignalsEndEveryWaitCloseThePortAndEndTheToolByTheSignal) {
  struct Command {
    std::string name;
    std::vector<std::string> args;  // "PORT" stands for the port, "TERMINAL" for another
    bool pipedInput;                // the layout comes from a pipe that never ends
    std::size_t framesBeforeSignal;
  };
  const Command commands[] = {
      {"read, waiting for a silent panel", {"read", "--port", "PORT"}, false, 1},
      {"write, waiting for a silent panel", {"write", "--port", "PORT", "pellan"}, false, 1},
      {"display test", {"test", "--port", "PORT"}, false, 2},
      {"write, reading the layout from a pipe", {"write", "--port", "PORT", "-"}, true, 0},
      {"write, reading the layout from a terminal nobody types into",
       {"write", "--port", "PORT", "TERMINAL"},
       false,
       0},
  };
  // The terminal as an earlier exchange left it, refusing even parity: it must open, and be left
  // exactly so whatever ends the tool.
  {
    const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_TRUE(::tavik::testing::LeaveRefusingEvenParity(fd));
    ::close(fd);
  }
  PseudoTerminal typist;
  ASSERT_TRUE(typist.ok());
  const LineState before = SettingsOf(pty.SlavePath());
  ASSERT_NE(before.tio.c_cflag, 0u);  // read from the terminal, not left empty by a failed call
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const auto& command : commands) {
      SCOPED_TRACE(command.name + ", signal " + std::to_string(signal));
      std::vector<std::string> args;
      for (const auto& arg : command.args) {
        args.push_back(arg == "PORT"       ? pty.SlavePath()
                       : arg == "TERMINAL" ? typist.SlavePath()
                       : arg == "pellan"   ? kExamples + "/pellan.json"
                                           : arg);
      }
      int input[2];
      ASSERT_EQ(::pipe(input), 0);
      answering = false;
      frames.clear();
      ToolProcess tool(Cli(args), [&] {
        if (command.pipedInput)
          ::dup2(input[0], STDIN_FILENO);
      });
      ::close(input[0]);
      bool sent = false;
      const auto start = std::chrono::steady_clock::now();
      const ToolEnd end = tool.Finish([&] {
        ServeOnce();
        // Once the tool waits (its frames are out, or it has had time to block in a read).
        const bool waiting =
            command.framesBeforeSignal > 0
                ? frames.size() >= command.framesBeforeSignal
                : std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        if (!sent && waiting) {
          ::kill(tool.pid(), signal);
          sent = true;
        }
      });
      ::close(input[1]);
      EXPECT_EQ(end.signal, signal) << "exit " << end.exitCode << ": " << end.err;
      EXPECT_EQ(end.err, "");
      EXPECT_EQ(frames.size(), command.framesBeforeSignal);
      EXPECT_EQ(SettingsOf(pty.SlavePath()), before);
      ExpectPortUsable();
    }
  }
}

// A FIFO whose reader never reads, already full: the next write to it blocks for good.
class StalledFifo {
 public:
  explicit StalledFifo(const fs::path& path) : path_(path.string()) {
    if (::mkfifo(path_.c_str(), 0600) != 0)
      return;
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(writer, F_SETPIPE_SZ, 4096);  // the smallest a pipe holds: quick to fill
    const std::string chunk(4096, 'x');
    while (::write(writer, chunk.data(), chunk.size()) > 0) {
    }
    full_ = reader_ >= 0 && writer >= 0 && errno == EAGAIN;
    ::close(writer);
  }
  ~StalledFifo() {
    ::close(reader_);
    ::unlink(path_.c_str());
  }
  StalledFifo(const StalledFifo&) = delete;
  StalledFifo& operator=(const StalledFifo&) = delete;

  bool full() const { return full_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int reader_ = -1;
  bool full_ = false;
};

// Whether the process sleeps in a write to a pipe, as far as the kernel tells.
bool BlockedInPipeWrite(pid_t pid) {
  std::string channel;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/wchan"), channel);
  return channel.find("pipe_write") != std::string::npos;
}

// The trace, the messages or the layout read going to a reader that never reads: the tool sits in
// the write, the port open. A stop signal ends it all the same, the port closed with its settings
// put back and its lock released, what could not be written lost; it is not waited for.
TEST_F(Hostile, AStopSignalEndsTheToolWhileItsOutputIsHeldUp) {
  struct Case {
    std::string name;
    std::vector<std::string> args;  // "FIFO" stands for the stalled FIFO
    int heldDescriptor;             // the FIFO in place of this one; -1: named in the arguments
  };
  const Case cases[] = {
      {"display test, --trace=FIFO", {"test", "--port", pty.SlavePath(), "--trace=FIFO"}, -1},
      {"display test, --trace on standard error",
       {"test", "--port", pty.SlavePath(), "--trace"},
       STDERR_FILENO},
      {"read, --trace=FIFO", {"read", "--port", pty.SlavePath(), "--trace=FIFO"}, -1},
      {"read, the layout to standard output", {"read", "--port", pty.SlavePath()}, STDOUT_FILENO},
  };
  const LineState before = SettingsOf(pty.SlavePath());
  for (const int signal : {SIGINT, SIGTERM}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + ", signal " + std::to_string(signal));
      const StalledFifo fifo(dir / "stalled");
      ASSERT_TRUE(fifo.full());
      std::vector<std::string> args;
      for (const auto& arg : c.args)
        args.push_back(arg == "--trace=FIFO" ? "--trace=" + fifo.path() : arg);
      answering = true;
      ToolProcess tool(Cli(args), [&] {
        if (c.heldDescriptor >= 0)
          ::dup2(::open(fifo.path().c_str(), O_WRONLY), c.heldDescriptor);
      });
      using Clock = std::chrono::steady_clock;
      const auto start = Clock::now();
      std::optional<Clock::time_point> signalled;
      const ToolEnd end = tool.Finish([&] {
        ServeOnce();
        // Once it sits in a write, or waits for room to write (it has nothing else to do by
        // then); a slow machine may not have got so far, and the signal ends it all the same.
        if (!signalled && (BlockedInPipeWrite(tool.pid()) ||
                           Clock::now() - start > std::chrono::milliseconds(1500))) {
          ::kill(tool.pid(), signal);
          signalled = Clock::now();
        }
        // Generous: it used to wait for as long as the reader stalled, here for ever.
        if (signalled && Clock::now() - *signalled > std::chrono::seconds(20))
          ::kill(tool.pid(), SIGKILL);
      });
      EXPECT_EQ(end.signal, signal) << "exit " << end.exitCode << ": " << end.err;
      EXPECT_EQ(SettingsOf(pty.SlavePath()), before);
      ExpectPortUsable();
    }
  }
}

TEST_F(Hostile, LayoutFilesThatNeverEndNestWithoutEndOrHideANulAreRefused) {
  const std::string pellan = FileText(kExamples + "/pellan.json");
  struct Case {
    std::string name;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"endless", "/dev/zero", "larger than 64 KiB"},
      {"30,000 nested arrays, within the size limit",
       File("deep.json", R"({"converter": "Pellan", "time": )" + std::string(30'000, '[') +
                             std::string(30'000, ']') + "}"),
       "nested deeper than a layout file goes"},
      {"a NUL byte and garbage after a good layout",
       File("nul.json", pellan + std::string("\0garbage", 8)), "a NUL byte at offset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto end = Run({"write", "--port", pty.SlavePath(), c.file});
    EXPECT_EQ(end.exitCode, 2);
    EXPECT_NE(end.err.find(c.message), std::string::npos) << end.err;
    EXPECT_LT(end.err.size(), 200u) << end.err;
  }
  EXPECT_EQ(bytesSent, 0u);
}

TEST_F(Hostile, OutputThatCannotBeWrittenIsReportedAndLosesNoFile) {
  const std::string saved = File("saved.json", "the layout saved before\n");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::function<void()> setup;
    std::string message;
  };
  const Case cases[] = {
      {"standard output on a full disk",
       {"read", "--port", pty.SlavePath()},
       [] {
         const int full = ::open("/dev/full", O_WRONLY);
         ::dup2(full, STDOUT_FILENO);
       },
       "standard output: cannot write: No space left on device"},
      {"standard output closed",
       {"read", "--port", pty.SlavePath()},
       [] { ::close(STDOUT_FILENO); },
       "standard output: cannot write"},
      {"a file over the size limit",
       {"read", "--port", pty.SlavePath(), "-o", saved},
       [] {
         const rlimit limit{100, 100};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       "saved.json: cannot write: File too large"},
      {"onto the port itself",
       {"read", "--port", pty.SlavePath(), "-o", pty.SlavePath()},
       {},
       "cannot write: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bytesSent = 0;
    const auto end = Run(c.args, c.setup);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_NE(end.err.find(c.message), std::string::npos) << end.err;
    // Nothing but the read request went down the line: never the layout text.
    EXPECT_LE(bytesSent, 6u);
    EXPECT_EQ(FileText(saved), "the layout saved before\n");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // no temporary file left
}

// `tavik-cli ... | :`: the reader of the output is gone before the tool writes. Every command
// ends with exit 5 and says why, the port closed in order, instead of dying by SIGPIPE.
TEST_F(Hostile, AClosedPipeOnTheOutputEndsEveryCommandWithExitFiveAndThePortInOrder) {
  const auto closedPipe = [] {
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts a command
    int ends[2];
    if (::pipe(ends) != 0)
      ::_exit(126);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
  };
  const LineState before = SettingsOf(pty.SlavePath());
  const std::vector<std::vector<std::string>> commands = {
      {"read", "--port", pty.SlavePath()},
      {"write", "--port", pty.SlavePath(), kExamples + "/pellan.json"},
      {"ports"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    const auto end = Run(command, closedPipe);
    EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 5);
    EXPECT_NE(end.err.find("standard output: cannot write: Broken pipe"), std::string::npos)
        << end.err;
    EXPECT_EQ(SettingsOf(pty.SlavePath()), before);
  }
  ExpectPortUsable();
}

// `read -o` replaces a file whole: by a new file renamed over it, which takes the old one's owner,
// group and mode, and whose temporary name fits a folder entry whatever the name.
TEST_F(Hostile, ReadIntoAFileKeepsItsOwnerAndModeAndTakesAnyNameThatFits) {
  const std::string usersFile = File("users.json", "the user's layout\n");
  const std::string longName = File(std::string(250, 'n') + ".json", "a layout\n");
  struct stat user {};
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();  // nobody, where we may give it away
  const gid_t group = root ? 65534 : ::getegid();
  ASSERT_EQ(::chown(usersFile.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(usersFile.c_str(), 0600), 0);
  for (const auto& file : {usersFile, longName}) {
    SCOPED_TRACE(file.size() > 200 ? "a name of 255 bytes" : "a user's file, mode 0600");
    const auto end = Run({"read", "--port", pty.SlavePath(), "-o", file});
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(FileText(file).find("\"converter\""), std::string::npos);
  }
  ASSERT_EQ(::stat(usersFile.c_str(), &user), 0);
  EXPECT_EQ(user.st_uid, owner);
  EXPECT_EQ(user.st_gid, group);
  EXPECT_EQ(user.st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << "no temporary file left";
}

// What a terminal would act on, anywhere in `text`: a C0 control but the line end, DEL, a C1
// control, a bidirectional override or isolate, or a byte of broken UTF-8.
std::string FirstTerminalControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80             ? 1
                         : (byte & 0xE0) == 0xC0 ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || i + length > text.size())
      return "a broken UTF-8 byte at " + std::to_string(i);
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return "a broken UTF-8 sequence at " + std::to_string(i);
    }
    const std::string c = text.substr(i, length);
    if ((length == 1 && ((byte < 0x20 && byte != '\n') || byte == 0x7F)) ||
        (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) ||
        (c >= "\xe2\x80\xaa" && c <= "\xe2\x80\xae") ||
        (c >= "\xe2\x81\xa6" && c <= "\xe2\x81\xa9"))
      return "a control at " + std::to_string(i);
    i += length;
  }
  return {};
}

// Names and values from outside that would act on a terminal: a file name that retitles and
// clears it, a port path and an output path with escapes, a broken UTF-8 byte, a C1 control and a
// right-to-left override inside a layout file. The tool names each in its message, escaped.
TEST_F(Hostile, NoControlFromOutsideReachesTheTerminal) {
  const std::string retitles = File("ev\x1b]0;TITLE\ail\x1b[2J.json", "{");
  const std::string brokenByte = File("broken.json", "{\"converter\": \"\x9b\"}");
  const std::string c1 = File("c1.json", "{\"converter\": \"\\u009b31m\"}");
  const std::string rtl = File("rtl.json", "{\"converter\": \"\xe2\x80\xaenosj.lave\"}");
  const std::string layout = kExamples + "/pellan.json";
  const std::vector<std::vector<std::string>> commands = {
      {"write", "--port", pty.SlavePath(), retitles},
      {"write", "--port", pty.SlavePath(), brokenByte},
      {"write", "--port", pty.SlavePath(), c1},
      {"write", "--port", pty.SlavePath(), rtl},
      {"write", "--port", "/dev/tavik\x1b[2J\xc2\x9b", layout},
      {"read", "--port", pty.SlavePath(), "-o", (dir / "no\x1b]0;X\a/out.json").string()},
  };
  for (const auto& command : commands) {
    const std::string& named = command.back() == layout ? command[2] : command.back();
    SCOPED_TRACE(::testing::PrintToString(named));
    const auto end = Run(command);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_FALSE(end.err.empty());
    EXPECT_EQ(FirstTerminalControl(end.err), "") << ::testing::PrintToString(end.err);
    EXPECT_EQ(FirstTerminalControl(end.out), "") << ::testing::PrintToString(end.out);
  }
}

// A terminal whose locale reads KOI8-R gets the messages in KOI8-R: the locale is made for the
// test, and the tool's standard error is a pseudo-terminal.
TEST_F(Hostile, MessagesReachATerminalInItsLocalesCharset) {
  const fs::path locales = dir / "locales";
  fs::create_directories(locales);
  const std::string make =
      "localedef -i ru_RU -f KOI8-R " + (locales / "ru_RU.KOI8-R").string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    GTEST_SKIP() << "no KOI8-R locale can be made here (Debian's package locales)";
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const std::string path = terminal.SlavePath(), localePath = locales.string();
  const auto end = Run({"read", "--port", "/dev/tavik-no-such-port"}, [&] {
    ::setenv("LOCPATH", localePath.c_str(), 1);
    ::setenv("LC_ALL", "ru_RU.KOI8-R", 1);
    const int tty = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ::dup2(tty, STDERR_FILENO);
  });
  EXPECT_EQ(end.exitCode, 3);
  const Bytes shown = terminal.Receive(4096, 500);
  // "Ошибка открытия порта" in KOI8-R.
  const std::string koi8 =
      "\xef\xdb\xc9\xc2\xcb\xc1 \xcf\xd4\xcb\xd2\xd9\xd4\xc9\xd1 "
      "\xd0\xcf\xd2\xd4\xc1";
  const std::string text(shown.begin(), shown.end());
  EXPECT_NE(text.find("/dev/tavik-no-such-port: " + koi8), std::string::npos)
      << ::testing::PrintToString(text);
  EXPECT_EQ(text.find("\xd0\x9e"), std::string::npos) << "UTF-8 on a KOI8-R terminal";
}

// A FIFO put in /var/lock under the port's lock name by any local user: the tool neither hangs
// nor takes it for a lock, but says which file is wrong and what to do.
TEST_F(Hostile, AFifoForALockFileRefusesThePortAndNamesIt) {
  if (::access("/var/lock", W_OK) != 0)
    GTEST_SKIP() << "/var/lock is not ours to write";
  const std::string lockFile = testing::LockFileOf(pty.SlavePath());
  ASSERT_EQ(::mkfifo(lockFile.c_str(), 0666), 0);
  const auto end = Run({"read", "--port", pty.SlavePath()});
  ::unlink(lockFile.c_str());
  EXPECT_EQ(end.exitCode, 3);
  EXPECT_NE(end.err.find("Файл блокировки порта " + lockFile +
                         " — не обычный файл. Удалите его, если порт не занят другой программой."),
            std::string::npos)
      << end.err;
  ExpectPortUsable();
}

}  // namespace
}  // namespace tavik
