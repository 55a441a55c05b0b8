// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli --trace against tavik-panel --trace on a pseudo-terminal: both ends of the line in one
// format, byte for byte what crossed it; the line under each failure that says what came back;
// and a trace that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/layout_load.h"
#include "protocol/frame.h"
#include "protocol/layout_codec.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/tool_process.h"
#include "tests/support/varying_text.h"

namespace tavik {
namespace {

using testing::FileText;
using testing::HexLine;
using testing::LoadLayoutFile;
using testing::MaskVarying;
using testing::ToolEnd;
using testing::ToolProcess;

// Runs tavik-cli and tavik-panel as child processes joined by a pseudo-terminal and compares what
// each of them traced. The fixture starts the panel first and waits for its symbolic link, which
// the tool then opens as its port. Output from either end goes through Split, which masks times
// and parts trace lines from messages; BytesOf then reduces a trace to the frames of one
// direction. The panel's trace can be read only after StopPanel has ended the process, so the
// tests compare it last.
const std::string kExamples = TAVIK_EXAMPLES_DIR;
const std::string kTime = "HH:MM:SS.mmm ";

// Trace lines (they start with the time) and the tool's own messages, apart.
struct Said {
  std::vector<std::string> trace;
  std::string messages;
};

// Masking comes first, so that a changing clock time becomes the fixed prefix that marks a trace
// line. Measured figures come out as #, as in "reply after # ms".
Said Split(const std::string& err) {
  Said said;
  std::istringstream lines(MaskVarying(err));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kTime))
      said.trace.push_back(line.substr(kTime.size()));
    else
      said.messages += line + '\n';
  }
  return said;
}

// The bytes of every trace line with this direction.
std::vector<std::string> BytesOf(const std::vector<std::string>& trace, char direction) {
  // The bytes stand between the direction mark and the first double space. In "> 80 6E 01 00 49 A9
  // read request" that space is at position 19, so 17 characters are taken from position 2.
  std::vector<std::string> bytes;
  for (const auto& line : trace) {
    if (line.size() > 2 && line[0] == direction && line[1] == ' ')
      bytes.push_back(line.substr(2, line.find("  ") - 2));
  }
  return bytes;
}

class TracedLine : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the panel does not outlive its test.
  void TearDown() override { StopPanel(); }

  void StartPanel(std::vector<std::string> options) {
    options.insert(options.begin(), {TAVIK_PANEL_PATH, "--trace", "--link", link_});
    panel_ = std::make_unique<ToolProcess>(options);
    // The link appears some time after the process starts, and a tool run before that would find
    // no port. 500 waits of 10 ms allow about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::is_symlink(link_); ++i)
      ::usleep(10'000);
    ASSERT_TRUE(std::filesystem::is_symlink(link_));
  }
  // What the panel traced, once it has been stopped.
  Said StopPanel() {
    // The pointer is null before a start and after a stop, so a second call, such as TearDown's,
    // returns an empty result instead of signalling a process that is gone.
    if (!panel_)
      return {};
    ::kill(panel_->pid(), SIGTERM);
    const ToolEnd end = panel_->Finish();
    panel_.reset();
    return Split(end.err);
  }
  ToolEnd Cli(std::vector<std::string> args) {
    args.insert(args.begin(), TAVIK_CLI_PATH);
    return ToolProcess(args).Finish();
  }

  // The process number keeps test programs that run at the same time off each other's link.
  // opened_ is built from this member, so it must stay declared after it.
  const std::string link_ =
      (std::filesystem::temp_directory_path() / ("tavik-trace-test-" + std::to_string(::getpid())))
          .string();
  // A pseudo-terminal has no modem lines; the trace says so.
  const std::string opened_ =
      "- open " + link_ + ": 19200 baud 8E1, DTR off, RTS off (refused: DTR on, RTS on)";
  std::unique_ptr<ToolProcess> panel_;
};

TEST_F(TracedLine, StartUpWriteAndReadAreTracedByteForByteAtBothEnds) {
  StartPanel({});
  const std::string file = kExamples + "/startup.json";
  const PanelLayout layout = LoadLayoutFile(file);
  // The expected bytes are built from the same layout file the tool is given, so whole frames can
  // be compared.
  const Bytes names = BuildFrame(kFunctionLayoutWrite, NamesPayload(layout));
  const Bytes units = BuildFrame(kFunctionLayoutWrite, UnitsPayload(layout));

  const ToolEnd write = Cli({"write", "--trace", "--port", link_, file});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const Said written = Split(write.err);
  EXPECT_EQ(written.messages, "");
  // The order is part of the check: the units frame goes out only after the names frame is
  // answered. In the reply 80 6D 01 01 78 69 the third byte is the payload's length, 1, and the
  // fourth is the payload: 01 answers the names, 02 the units.
  EXPECT_EQ(written.trace, (std::vector<std::string>{
                               opened_,
                               "> " + HexLine(names) + "  names frame, payload 185 bytes",
                               "< 80 6D 01 01 78 69  write reply, payload 1 byte",
                               "- reply after # ms",
                               "> " + HexLine(units) + "  units frame, payload 81 bytes",
                               "< 80 6D 01 02 38 68  write reply, payload 1 byte",
                               "- reply after # ms",
                               "- write ended: both frames answered",
                               "- close " + link_,
                           }));

  const ToolEnd read = Cli({"read", "--trace", "--port", link_});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, FileText(file));
  const Said readBack = Split(read.err);
  // Must be an ASSERT: the indexes below would reach past the end of a shorter trace.
  ASSERT_EQ(readBack.trace.size(), 6u) << read.err;
  EXPECT_EQ(readBack.trace[1], "> 80 6E 01 00 49 A9  read request");
  EXPECT_TRUE(readBack.trace[2].starts_with("< 80 6E 54 00 01 04 08 00 00 00 01 00 02 "));
  EXPECT_TRUE(readBack.trace[2].ends_with("  read reply, payload 84 bytes"));
  EXPECT_EQ(readBack.trace[4], "- read ended: reply decoded");

  // What one end sent, the other received, in the same words.
  const Said panel = StopPanel();
  // Directions are seen from each end, so the tool's > is the panel's <. One panel served both
  // runs, so the write's frames must stand before the read's.
  std::vector<std::string> sent = BytesOf(written.trace, '>');
  const auto readSent = BytesOf(readBack.trace, '>');
  sent.insert(sent.end(), readSent.begin(), readSent.end());
  EXPECT_EQ(BytesOf(panel.trace, '<'), sent);
  std::vector<std::string> received = BytesOf(written.trace, '<');
  const auto readReceived = BytesOf(readBack.trace, '<');
  received.insert(received.end(), readReceived.begin(), readReceived.end());
  EXPECT_EQ(BytesOf(panel.trace, '>'), received);
  ASSERT_FALSE(panel.trace.empty());
  EXPECT_EQ(panel.trace[0], "< " + HexLine(names) + "  names frame, payload 185 bytes");
}

// Each of the panel's faults: the tool's message says what came back, and the trace shows it.
TEST_F(TracedLine, EachFailureSaysWhatCameBack) {
  // A frame is its payload and 5 bytes more, so the length byte 54 hex announces 84 + 5 = 89
  // bytes. From this come the sizes expected below: --short 10 leaves 10 of the 89, and --noise 16
  // makes 16 + 89 = 105.
  const struct {
    const char* name;
    std::vector<std::string> panel;
    const char* command;
    int exitCode;
    std::string messages;
    std::string traceLine;  // one line the trace must hold
  } cases[] = {
      {"silent",
       {"--silent"},
       "write",
       1,
       "tavik-cli: Нет ответа\ntavik-cli: Панель не ответила за #,# с.\n",
       "- no reply after # ms"},
      {"cut short",
       {"--short", "10"},
       "read",
       1,
       "tavik-cli: Недопустимый аргумент. (the reply of 10 bytes is too short)\n"
       "tavik-cli: Получено 10 байт — это не ответ панели.\n",
       "< 80 6E 54 00 01 04 08 00 00 00  10 bytes, not a well-formed frame: its length byte "
       "announces 89 bytes"},
      {"noise ahead",
       {"--noise", "16"},
       "read",
       1,
       "tavik-cli: Недопустимый аргумент. (the reply announces more than 5 screens)\n"
       "tavik-cli: Получено 105 байт — это не ответ панели.\n",
       "- read ended: not a panel reply"},
      {"chatter",
       {"--chatter"},
       "write",
       1,
       "tavik-cli: Нет ответа\ntavik-cli: За #,# с получено # байт без паузы — это не ответ "
       "панели: на линии говорит другое устройство или помеха.\n",
       "- write ended: no reply to the names frame"},
      {"hang-up",
       {"--hangup-after", "1"},
       "write",
       1,
       "tavik-cli: Нет ответа\ntavik-cli: Порт отказал через #,# с ожидания: проверьте, подключён "
       "ли преобразователь.\n",
       "- the port failed after # ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartPanel(c.panel);
    std::vector<std::string> args = {c.command, "--trace", "--port", link_};
    if (std::string(c.command) == "write")
      args.push_back(kExamples + "/startup.json");
    const ToolEnd end = Cli(args);
    EXPECT_EQ(end.exitCode, c.exitCode);
    const Said said = Split(end.err);
    EXPECT_EQ(said.messages, c.messages);
    EXPECT_NE(std::find(said.trace.begin(), said.trace.end(), c.traceLine), said.trace.end())
        << end.err;
    // The next case uses the same link. If this panel were still there, StartPanel could take the
    // old link for the new one.
    StopPanel();
  }
}

TEST_F(TracedLine, ATraceFileIsAppendedToAndOneThatCannotBeWrittenIsAnError) {
  StartPanel({});
  const auto folder = std::filesystem::path(::testing::TempDir()) / "tavik-trace-files";
  // A log left by an earlier run would be appended to, and the counts of 2 and 12 below would come
  // out higher.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string log = (folder / "line.log").string();

  for (int run = 0; run < 2; ++run) {
    const ToolEnd read = Cli({"read", "--trace=" + log, "--port", link_});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.err, "") << "the trace went to the file";
  }
  const Said file = Split(FileText(log));
  EXPECT_EQ(std::count(file.trace.begin(), file.trace.end(), opened_), 2) << FileText(log);
  // Two runs of six lines each; a second run that overwrote the first would leave 6.
  EXPECT_EQ(file.trace.size(), 12u);

  // Refused before anything is sent: nothing reaches the panel.
  const struct {
    std::string path;
    std::string reason;
  } refused[] = {{(folder / "missing" / "line.log").string(), "No such file or directory"},
                 {folder.string(), "Is a directory"}};
  for (const auto& r : refused) {
    const ToolEnd read = Cli({"read", "--trace=" + r.path, "--port", link_});
    EXPECT_EQ(read.exitCode, 2);
    EXPECT_EQ(read.err, "tavik-cli: --trace=" + r.path + ": cannot be written: " + r.reason +
                            "; nothing was sent\n");
  }
  // A trace that fails part way: the exchange ends, and the tool says the trace is not whole.
  const ToolEnd full = Cli({"read", "--trace=/dev/full", "--port", link_});
  // /dev/full can be opened, but writes to it fail for lack of space. The path therefore passes
  // the check made before sending, and the read still prints the whole layout; only this exit code
  // and the message tell of the trace.
  EXPECT_EQ(full.exitCode, 5);
  // Nothing was written to the panel in this test, so a newly started one already answers with the
  // layout of startup.json.
  EXPECT_EQ(full.out, FileText(kExamples + "/startup.json"));
  EXPECT_EQ(full.err, "tavik-cli: trace /dev/full: not written whole: No space left on device\n");
  // Two runs into the log and one into /dev/full; the two refused paths add none.
  EXPECT_EQ(BytesOf(StopPanel().trace, '<').size(), 3u) << "the three reads, and nothing more";
}

// A port's path from outside may carry what a terminal acts on: ESC, BEL, a right-to-left
// override. The trace writes them out wherever it goes: a file gets the lines standard error gets.
TEST_F(TracedLine, ControlsFromOutsideAreEscapedInATraceFileAsOnStandardError) {
  StartPanel({});
  const auto folder = std::filesystem::path(::testing::TempDir()) / "tavik-trace-escaped";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The literal is split because \xae followed by the e of "el" would be read as one longer hex
  // escape. The bytes e2 80 ae are U+202E, the right-to-left override, in UTF-8.
  const std::string port = (folder /
                            "pa\x1b]0;X\an\xe2\x80\xae"
                            "el")
                               .string();
  // This name leads to the panel's own link, so the tool reaches the same pseudo-terminal while
  // its trace shows the path it was given.
  std::filesystem::create_symlink(link_, port);
  const std::string log = (folder / "line.log").string();

  const ToolEnd toError = Cli({"read", "--trace", "--port", port});
  ASSERT_EQ(toError.exitCode, 0) << toError.err;
  const ToolEnd toFile = Cli({"read", "--trace=" + log, "--port", port});
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;

  const Said error = Split(toError.err);
  const Said file = Split(FileText(log));
  const std::string escaped = (folder / "pa\\x1b]0;X\\x07n\\u202eel").string();
  ASSERT_FALSE(file.trace.empty()) << FileText(log);
  EXPECT_EQ(file.trace.front(),
            "- open " + escaped + ": 19200 baud 8E1, DTR off, RTS off (refused: DTR on, RTS on)");
  // The two runs can be compared whole only because Split has masked their times and durations.
  EXPECT_EQ(file.trace, error.trace);
  EXPECT_EQ(file.messages, "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavik
