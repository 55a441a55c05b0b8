// SPDX-License-Identifier: GPL-3.0-or-later
// The built tavik-cli under hostile conditions, on real pseudo-terminals: stop signals during
// every wait, layout files that never end, nest without end or hide a NUL byte, and outputs that
// fail. Each case checks how the tool ended, what it said, that the port is usable by the next
// run with its line settings as they were, and that no file was lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "tests/support/file_text.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/termios_state.h"
#include "tests/support/tool_process.h"
#include "tools/panel/frame_reader.h"
#include "tools/panel/panel_model.h"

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

}  // namespace
}  // namespace tavik
