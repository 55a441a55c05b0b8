// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli's commands driven in-process on scripted ports and a clock that never waits.
#include "programs/cli/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "protocol/exchange_words.h"
#include "tests/support/example_frames.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"
#include "transports/network/network_words.h"

namespace tavik::cli {
namespace {

using ::tavik::testing::ExpectStartUpLayoutFrames;
using ::tavik::testing::FakeClock;
using ::tavik::testing::FakeLine;
using ::tavik::testing::FakePorts;
using ::tavik::testing::FileText;
using ::tavik::testing::Hex;
using ::tavik::testing::kPellanNamesFrame;
using ::tavik::testing::kPellanUnitsFrame;

// The fixture registers this name with FakePorts, so a command can open it. "/dev/none", which the
// failure cases use, is not registered and so fails to open.
const std::string kPort = "/dev/ttyPANEL";
const std::string kExamples = TAVIK_EXAMPLES_DIR;
// The read reply of the Pellan example: battery, 5 s, one screen of three lines, codes 0 1 2.
const Bytes kPellanReply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");

// Takes the left side by value and appends to that copy, so a test can join a reply's header to a
// run of codes, such as Bytes(32, 0), without changing either operand.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fixture that runs commands in-process against one scripted port. Members are initialised in
// declaration order: ports must come before line, which is registered in it, and the ports, clock
// and streams before the context built from them.
class Cli : public ::testing::Test {
 protected:
  FakePorts ports;
  // The line the command will open, shared with the test: handlers set here script the panel, and
  // the counters and written frames are read here after the run.
  std::shared_ptr<FakeLine> line = ports.Add(kPort);
  FakeClock clock;
  std::istringstream in;
  std::ostringstream out, err;
  Context context{ports, clock, in, out, err};
  // The tests of this class share this folder, so a test that looks at the folder's whole contents
  // first moves dir to a subfolder named after its process.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tavik_cli_test";

  Cli() { std::filesystem::create_directories(dir); }

  // Takes the arguments without the program's name and returns the exit code. The streams, the
  // line's records and the clock carry over from one call to the next, so a test that runs twice
  // clears what it compares.
  int Run(std::vector<std::string> args) { return cli::Run(args, context); }

  // The panel acknowledges every write frame with one byte and answers a read with `reply`.
  void PanelAnswers(Bytes reply) {
    // The reply is captured by value because the handler runs later, inside Run, when the argument
    // of PanelAnswers is gone. The frame's second byte decides: 0x6D gets the acknowledgement,
    // 0x6E gets the reply, and other frames, such as those of the display test, get nothing.
    line->onWrite = [reply](FakeLine& l, const Bytes& frame) {
      if (frame.size() > 1 && frame[1] == 0x6D)
        l.Queue({0x06});
      if (frame.size() > 1 && frame[1] == 0x6E)
        l.Queue(reply);
    };
  }

  // Writes a file into dir and returns its path, replacing an earlier file of that name.
  std::string File(const std::string& name, const std::string& text) {
    const auto path = (dir / name).string();
    // The stream is a temporary, closed at the end of this statement, so the text is flushed
    // before a command opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(Cli, WritesTheExampleLayoutsFrameForFrame) {
  // Only write frames go out in this test, so the reply to a read is left empty.
  PanelAnswers({});
  ASSERT_EQ(Run({"write", "--port", kPort, kExamples + "/pellan.json"}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), std::string(kWriteDoneText.utf8) + "\n");
  ASSERT_EQ(line->writes.size(), 2u);
  EXPECT_EQ(line->writes[0], kPellanNamesFrame);
  EXPECT_EQ(line->writes[1], kPellanUnitsFrame);
  // Both frames travel over a single opening of the port: one close for two writes.
  EXPECT_EQ(line->closes, 1);

  // Written frames pile up over runs. Without this the second run would leave four, and indices 0
  // and 1 would still be Pellan's.
  line->writes.clear();
  ASSERT_EQ(Run({"write", "--port", kPort, kExamples + "/startup.json"}), kExitOk) << err.str();
  ASSERT_EQ(line->writes.size(), 2u);
  ExpectStartUpLayoutFrames(line->writes[0], line->writes[1]);
}

// Follows code 40, unknown to KR4xx, into both frames: it keeps its number but carries the name
// and the blank unit of an empty line.
TEST_F(Cli, CodeTheFamilyDoesNotKnowGoesOutAsEmptyWithItsCode) {
  PanelAnswers({});
  const auto file = File("unknown.json", R"({"converter": "KR4xx", "time": 5, "screens": 1,
                                            "lines": 3, "layout": [["Ua", 40, "Ub"]]})");
  ASSERT_EQ(Run({"write", "--port", kPort, file}), kExitOk) << err.str();
  ASSERT_EQ(line->writes.size(), 2u);
  const Bytes& names = line->writes[0];
  // Drops the three bytes before the payload and the two CRC bytes after it. Each line is then
  // code, name length, name: 00 02 55 61 is code 0 with "Ua", and 28 05 EF F3 F1 F2 EE is code 40
  // (0x28) with the five Windows-1251 letters of "пусто".
  EXPECT_EQ(Bytes(names.begin() + 3, names.end() - 2),
            Hex("01 00 05 00 03 00 02 55 61 28 05 EF F3 F1 F2 EE 01 02 55 62"));
  const Bytes& units = line->writes[1];
  // Units go as length and text without a code, in the order of the names: "V", a single space for
  // the unknown code, "V".
  EXPECT_EQ(Bytes(units.begin() + 3, units.end() - 2), Hex("02 01 56 01 20 01 56"));
}

// A file name of "-" makes write take the layout from the context's input stream, and both frames
// go out as they do for a file.
TEST_F(Cli, WritesFromStandardInput) {
  PanelAnswers({});
  in.str(FileText(kExamples + "/pellan.json"));
  EXPECT_EQ(Run({"write", "--port", kPort, "-"}), kExitOk) << err.str();
  EXPECT_EQ(line->writes.size(), 2u);
}

// The printed text must equal the example file character for character, so a layout read from a
// panel can be handed straight back to write.
TEST_F(Cli, ReadPrintsWhatWriteTakesBack) {
  PanelAnswers(kPellanReply);
  ASSERT_EQ(Run({"read", "--port", kPort}), kExitOk) << err.str();
  EXPECT_EQ(line->writes, std::vector<Bytes>{Hex("80 6E 01 00 49 A9")});
  EXPECT_EQ(out.str(), FileText(kExamples + "/pellan.json"));

  const auto saved = (dir / "saved.json").string();
  // With -o the layout goes to the file alone, and standard output has to stay empty.
  out.str("");
  ASSERT_EQ(Run({"read", "--port", kPort, "-o", saved}), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(FileText(saved), FileText(kExamples + "/pellan.json"));
}

TEST_F(Cli, ReadWarnsOfWhatTheWindowWouldNotTakeAsItStands) {
  // Time 0 and a lines byte of 5: the codes are read as eight lines, as a fresh window does.
  PanelAnswers(Hex("80 6E 14 02 00 00 05") +
               Hex("00 00 00 01 00 02 00 FF 00 FF 00 FF 00 FF 00 FF"));
  // The length byte 0x14 is 20: four bytes of settings and sixteen of codes, two bytes each, hence
  // eight lines. The codes are 0, 1, 2 and five times 255, which prints as "пусто". Warnings go to
  // standard error, so standard output still holds just the layout, with the time 0 as it was
  // read.
  ASSERT_EQ(Run({"read", "--port", kPort}), kExitOk) << err.str();
  EXPECT_NE(err.str().find("lines per screen are neither 3 nor 8; read as 8"), std::string::npos);
  EXPECT_NE(err.str().find("time 0 is outside 1..60"), std::string::npos);
  EXPECT_NE(out.str().find("\"time\": 0,"), std::string::npos);
  EXPECT_NE(
      out.str().find(R"(["Ibat", "Ubat", "Qbat", "пусто", "пусто", "пусто", "пусто", "пусто"])"),
      std::string::npos);
}

// An answer that was byte for byte the frame sent is taken, as any answer is, and the tool warns
// that it looks like the line's echo; a read reply whose CRC does not check is printed all the
// same, with a warning. Neither warning without cause.
TEST_F(Cli, AnEchoedAnswerAndAReplyWhoseCrcDoesNotCheckAreTakenWithAWarning) {
  // Flipping the lowest bit of the last byte turns 3E into 3F. Just the CRC is hit, so the layout
  // printed is still the Pellan example.
  Bytes garbled = kPellanReply;
  garbled.back() ^= 0x01;
  // Compared with the whole of standard error: the warning comes once for the run, although the
  // names frame and the units frame are both echoed.
  const std::string kEcho =
      "tavik-cli: warning: the panel's answer was the frame sent, byte for byte: it looks like an "
      "echo on the line, not an answer; --verify reads the layout back\n";
  const std::string kCrc =
      "tavik-cli: warning: the reply's CRC does not check: it may have been garbled on the line\n";
  // One row is a command, the panel's behaviour, and the full text expected on both streams. The
  // rows with an empty err prove that a proper answer brings no warning.
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::function<void(FakeLine&, const Bytes&)> panel;
    std::string out, err;
  } cases[] = {
      {"a write answered by its echo",
       {"write", "--port", kPort, kExamples + "/pellan.json"},
       [](FakeLine& l, const Bytes& frame) { l.Queue(frame); },
       std::string(kWriteDoneText.utf8) + "\n",
       kEcho},
      {"a write answered by the panel",
       {"write", "--port", kPort, kExamples + "/pellan.json"},
       [](FakeLine& l, const Bytes&) { l.Queue({0x06}); },
       std::string(kWriteDoneText.utf8) + "\n",
       ""},
      {"a read whose reply's CRC is garbled",
       {"read", "--port", kPort},
       [&garbled](FakeLine& l, const Bytes&) { l.Queue(garbled); },
       FileText(kExamples + "/pellan.json"),
       kCrc},
      {"a read whose reply checks",
       {"read", "--port", kPort},
       [](FakeLine& l, const Bytes&) { l.Queue(kPellanReply); },
       FileText(kExamples + "/pellan.json"),
       ""},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the checks below are the same lines of code for
    // each case.
    SCOPED_TRACE(c.name);
    out.str("");
    err.str("");
    line->onWrite = c.panel;
    EXPECT_EQ(Run(c.args), kExitOk) << err.str();
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

// Goes through the outcomes of --verify in turn: differing values, an answer that cannot be
// decoded, another family and size, and a match.
TEST_F(Cli, VerifyListsEveryFieldThatDiffers) {
  // The panel keeps 6 s and swaps the last two lines.
  PanelAnswers(Hex("80 6E 0A 02 06 00 03 00 00 00 02 00 01 00 00"));
  EXPECT_EQ(Run({"write", "--verify", "--port", kPort, kExamples + "/pellan.json"}), kExitMismatch);
  // The write is reported as done before the differences. Positions count from zero, screen first:
  // the reply holds codes 0, 2, 1, so layout[0][1] and layout[0][2] differ while layout[0][0] is
  // not listed.
  EXPECT_EQ(out.str(), std::string(kWriteDoneText.utf8) +
                           "\ntime: written 5, read 6\nlayout[0][1]: written 1, read 2\n"
                           "layout[0][2]: written 2, read 1\n");
  EXPECT_EQ(line->writes.size(), 3u);  // names, units, then the read request

  out.str("");
  PanelAnswers(Hex("80 6E 0C 00 05 01 08 00 00"));  // too short for two screens of eight
  // A read-back that cannot be decoded is no mismatch: it ends with the same exit code as a panel
  // that does not answer.
  EXPECT_EQ(Run({"write", "--verify", "--port", kPort, kExamples + "/pellan.json"}), kExitNoReply);
  EXPECT_NE(err.str().find(kInvalidArgumentText.utf8), std::string::npos);

  out.str("");
  // The screens byte holds one less than the count, so 01 is two screens. Two screens of eight
  // lines with two bytes a code take 2 * 8 * 2 = 32 bytes, here all code 0.
  PanelAnswers(Hex("80 6E 08 00 05 01 08") + Bytes(32, 0));
  EXPECT_EQ(Run({"write", "--verify", "--port", kPort, kExamples + "/pellan.json"}), kExitMismatch);
  // Families are compared by number: Pellan is 2 and the reply carries 0.
  EXPECT_NE(out.str().find("converter family: written 2, read 0\n"), std::string::npos);
  // The same code is another parameter under each family: the lines are named, and differ.
  EXPECT_NE(out.str().find("layout[0][0]: written Ibat (0), read Ua (0)\n"), std::string::npos);
  EXPECT_NE(out.str().find("screens: written 1, read 2\nlines: written 3, read 8\n"),
            std::string::npos);

  out.str("");
  // The reply now matches the file, so the done text stands alone and the exit code is kExitOk.
  PanelAnswers(kPellanReply);
  EXPECT_EQ(Run({"write", "--verify", "--port", kPort, kExamples + "/pellan.json"}), kExitOk);
  EXPECT_EQ(out.str(), std::string(kWriteDoneText.utf8) + "\n");
}

// Each row pairs a failing command with its exit code, a piece of its message and the number of
// frames that reached the line. A count of 0 shows that the command gave up before it sent
// anything.
TEST_F(Cli, FailuresExitWithTheirCodeAndSendNothingForBadInput) {
  const std::string pellan = kExamples + "/pellan.json";
  // Five screens of eight empty lines: 285 bytes of names, 35 over the frame's limit.
  std::string empties =
      R"({"converter": "Pellan", "time": 5, "screens": 5, "lines": 8, "layout": [)";
  // A comma goes before each screen but the first. The sum behind the expected message: an empty
  // line takes code, length and the five letters of "пусто", 7 bytes; 5 * 8 * 7 = 280, and 5 bytes
  // of settings make 285.
  for (int s = 0; s < 5; ++s)
    empties += std::string(s ? "," : "") + R"([255,255,255,255,255,255,255,255])";
  empties += "]}";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<Bytes> readReply;  // nullopt: the panel stays silent
    int exit;
    std::string message;  // on standard error
    std::size_t framesSent;
  };
  // The read rows with an unusable -o path expect 0 frames: the output is checked before the panel
  // is asked. The silent write expects 1, because the units frame must not follow a names frame
  // that got no answer.
  const std::vector<Case> cases = {
      {"silent panel",
       {"write", "--port", kPort, pellan},
       std::nullopt,
       kExitNoReply,
       std::string(kNoReplyText.utf8),
       1},
      {"missing port",
       {"write", "--port", "/dev/none", pellan},
       Bytes{},
       kExitPortFailed,
       std::string(kPortOpenFailedText.utf8),
       0},
      {"bad time",
       {"write", "--port", kPort,
        File("bad.json", R"({"converter": "KR4xx", "time": 0, "screens": 1, "lines": 3,
                             "layout": [[1, 2, 3]]})")},
       Bytes{},
       kExitBadInput,
       "bad.json: time: 0 is outside 1..60",
       0},
      {"directory",
       {"write", "--port", kPort, dir.string()},
       Bytes{},
       kExitBadInput,
       "cannot read: a directory",
       0},
      {"missing file",
       {"write", "--port", kPort, (dir / "none.json").string()},
       Bytes{},
       kExitBadInput,
       "none.json: cannot read",
       0},
      {"names frame too long",
       {"write", "--port", kPort, File("empty.json", empties)},
       Bytes{},
       kExitBadInput,
       "empty.json: layout: the names frame would carry 285 bytes, 35 bytes over",
       0},
      {"read, silent panel",
       {"read", "--port", kPort},
       std::nullopt,
       kExitNoReply,
       std::string(kNoReplyText.utf8),
       1},
      {"read, short reply",
       {"read", "--port", kPort},
       Hex("80 6E 0A 02 05 00"),
       kExitNoReply,
       std::string(kInvalidArgumentText.utf8),
       1},
      {"read, unknown family",
       {"read", "--port", kPort},
       Hex("80 6E 0A 07 05 00 03 00 00 00 01 00 02 00 00"),
       kExitNoReply,
       std::string(kInvalidArgumentText.utf8) + " (converter family 7",
       1},
      {"read, output nowhere",
       {"read", "--port", kPort, "-o", "/nonexistent/dir/x.json"},
       Bytes{},
       kExitBadInput,
       "/nonexistent/dir/x.json: cannot write",
       0},
      {"read, missing port",
       {"read", "--port", "/dev/none"},
       Bytes{},
       kExitPortFailed,
       std::string(kPortOpenFailedText.utf8),
       0},
      {"test, zero frames",
       {"test", "--port", kPort, "--frames", "0"},
       Bytes{},
       kExitBadInput,
       "--frames",
       0},
      {"test, missing port",
       {"test", "--port", "/dev/none"},
       Bytes{},
       kExitPortFailed,
       std::string(kPortOpenFailedText.utf8),
       0},
      {"unknown option",
       {"write", "--port", kPort, "--colour", pellan},
       Bytes{},
       kExitBadInput,
       "--colour",
       0},
      {"no command", {}, Bytes{}, kExitBadInput, "subcommand", 0},
      {"write, empty port",
       {"write", "--port", "", pellan},
       Bytes{},
       kExitBadInput,
       "--port: empty",
       0},
      {"read, empty port", {"read", "--port", ""}, Bytes{}, kExitBadInput, "--port: empty", 0},
      {"test, empty port", {"test", "--port", ""}, Bytes{}, kExitBadInput, "--port: empty", 0},
      {"read, a reply of one byte",
       {"read", "--port", kPort},
       Hex("80"),
       kExitNoReply,
       "(the reply of 1 byte is too short)",
       1},
      {"read, output onto a device",
       {"read", "--port", kPort, "-o", "/dev/null"},
       Bytes{},
       kExitBadInput,
       "/dev/null: cannot write: not a regular file",
       0},
      {"read, output onto a directory",
       {"read", "--port", kPort, "-o", dir.string()},
       Bytes{},
       kExitBadInput,
       "cannot write: a directory",
       0},
      {"test, frames not whole",
       {"test", "--port", kPort, "--frames", "1.5"},
       Bytes{},
       kExitBadInput,
       "whole number",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    line->writes.clear();
    err.str("");
    // An engaged but empty reply still leaves a panel that acknowledges writes; nullopt stands for
    // one that answers nothing at all.
    if (c.readReply) {
      PanelAnswers(*c.readReply);
    } else {
      // The handler of the row before would otherwise stay in place and answer for the silent
      // panel.
      line->onWrite = nullptr;
    }
    EXPECT_EQ(Run(c.args), c.exit);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    std::istringstream lines(err.str());
    // Searching backwards from position 0 can match only at the start, so each line of the message
    // has to open with the program's name, not just the first.
    for (std::string errLine; std::getline(lines, errLine);)
      EXPECT_EQ(errLine.rfind("tavik-cli: ", 0), 0u) << errLine;
    EXPECT_EQ(line->writes.size(), c.framesSent);
  }
}

TEST_F(Cli, DisplayTestKeepsTheWindowsTimingCounterAndPattern) {
  std::vector<std::uint64_t> sentAt;
  // Notes the fake clock's total at the moment of each write, which turns the pauses into exact
  // numbers without any real waiting.
  line->onWrite = [&](FakeLine&, const Bytes&) { sentAt.push_back(clock.TotalSlept()); };
  ASSERT_EQ(Run({"test", "--port", kPort, "--frames", "3"}), kExitOk) << err.str();
  ASSERT_EQ(line->writes.size(), 3u);
  // For each frame, its last four payload bytes and then its CRC. The last two payload bytes count
  // the frames from 1: 00 01, 00 02, 00 03.
  const std::pair<const char*, const char*> frames[] = {
      {"9A 90 00 01", "E8 27"}, {"9A 20 00 02", "96 EB"}, {"9A B0 00 03", "EC 68"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes& frame = line->writes[i];
    // Three leading bytes, 0xA0 = 160 of payload and two of CRC make 165. The payload therefore
    // ends at index 162, and the slice from 159 up to 163 takes its last four bytes.
    ASSERT_EQ(frame.size(), 165u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 3), Hex("80 04 A0"));
    EXPECT_EQ(Bytes(frame.begin() + 159, frame.begin() + 163), Hex(frames[i].first));
    EXPECT_EQ(Bytes(frame.end() - 2, frame.end()), Hex(frames[i].second));
  }
  // 300 ms before each frame, 100 ms after it while the port stays open.
  EXPECT_EQ(sentAt, (std::vector<std::uint64_t>{300, 700, 1100}));
  // Three frames at 300 + 100 ms each. The last pause is kept too, so the port is not closed right
  // behind the last frame.
  EXPECT_EQ(clock.TotalSlept(), 1200u);
  // An ordinary port is opened anew for each frame, unlike the costly one in the next test.
  EXPECT_EQ(line->opens, 3);
  EXPECT_FALSE(line->open);
}

// A port that costs more to open than a frame is opened once for the whole run, at the same
// pace; one that fails meanwhile is opened anew at the next frame, and one that is gone then
// ends the run as a port that does not open.
TEST_F(Cli, DisplayTestKeepsAPortThatCostsMoreToOpenThanAFrame) {
  line->costlyToReopen = true;
  std::vector<std::uint64_t> sentAt;
  line->onWrite = [&](FakeLine&, const Bytes&) { sentAt.push_back(clock.TotalSlept()); };
  ASSERT_EQ(Run({"test", "--port", kPort, "--frames", "3"}), kExitOk) << err.str();
  EXPECT_EQ(line->writes.size(), 3u);
  // The same times as with a port reopened for each frame: keeping it open must not change the
  // pace.
  EXPECT_EQ(sentAt, (std::vector<std::uint64_t>{300, 700, 1100}));
  EXPECT_EQ(line->opens, 1);
  EXPECT_EQ(line->closes, 1);
  // Discards follow the frames, not the openings: three here against a single opening.
  EXPECT_EQ(line->discards, 3);

  // It fails after the first frame, and is well again once opened anew.
  *line = FakeLine{};
  // The assignment above resets the counters and handlers inside the object that FakePorts also
  // holds, so the line stays registered but this flag has to be set again.
  line->costlyToReopen = true;
  // Only the first poll reports a failure, and later polls set the flag back. That gives two
  // openings, the first and the one after the failure, and still three frames.
  line->onPoll = [](FakeLine& l) { l.failed = l.polls == 1; };
  ASSERT_EQ(Run({"test", "--port", kPort, "--frames", "3"}), kExitOk) << err.str();
  EXPECT_EQ(line->writes.size(), 3u);
  EXPECT_EQ(line->opens, 2);
  EXPECT_FALSE(line->open);

  // It fails, and its device has gone.
  *line = FakeLine{};
  line->costlyToReopen = true;
  // The first frame breaks the line and makes the port refuse from then on, so the attempt to
  // reopen it for the second frame ends the run with one frame written.
  line->onWrite = [this](FakeLine& l, const Bytes&) {
    l.failed = true;
    ports.Refuse(kPort, SerialFailure(SerialCause::kNotPresent));
  };
  EXPECT_EQ(Run({"test", "--port", kPort, "--frames", "3"}), kExitPortFailed);
  EXPECT_EQ(line->writes.size(), 1u);
  EXPECT_FALSE(line->open);
  EXPECT_TRUE(err.str().starts_with("tavik-cli: " + kPort + ": Ошибка открытия порта\n"))
      << err.str();
}

// A port whose far end refused it after it opened is a port that did not open: exit 3 and its
// words, where a silent panel is "Нет ответа".
TEST_F(Cli, APortRefusedAfterItOpenedIsAPortThatDidNotOpen) {
  line->refusedAfterOpening = OpenFailure{OpenCause::kBusy,
                                          "Порт занят: сервер ответил «Port "
                                          "already in use»."};
  // Two lines are expected: the general failure with the port's name, then the cause in the words
  // that came with the refusal. Write and read have to give the same text.
  const std::string said =
      "tavik-cli: " + kPort +
      ": Ошибка открытия порта\ntavik-cli: Порт занят: сервер ответил «Port already in use».\n";
  EXPECT_EQ(Run({"write", "--port", kPort, kExamples + "/pellan.json"}), kExitPortFailed);
  EXPECT_EQ(err.str(), said);
  err.str("");
  EXPECT_EQ(Run({"read", "--port", kPort}), kExitPortFailed);
  EXPECT_EQ(err.str(), said);
  EXPECT_EQ(out.str(), "");
}

// The line's errors reported during the wait close the failure's second line.
TEST_F(Cli, TheLinesErrorsCloseTheFailuresSecondLine) {
  // The hints about parity and framing come from the wording of a network port, so the line is
  // given that of an RFC 2217 one.
  line->wording = &NetworkPortWords(NetworkScheme::kRfc2217);
  line->lineReport = {.parity = true};
  // No handler is set, so the panel stays silent and the message tells how long it was waited for.
  EXPECT_EQ(Run({"read", "--port", kPort}), kExitNoReply);
  EXPECT_EQ(err.str(),
            "tavik-cli: Нет ответа\ntavik-cli: Панель не ответила за 12,0 с. Сервер сообщил об "
            "ошибках чётности: проверьте скорость и чётность линии.\n");

  err.str("");
  // Assigning the whole report also clears the parity flag of the first half, so framing alone is
  // mentioned.
  line->lineReport = {.framing = true};
  // Three bytes are an answer of a kind but too short to be a reply, so the second line tells what
  // was received instead of the time waited.
  PanelAnswers(Hex("80 6E 01"));
  EXPECT_EQ(Run({"read", "--port", kPort}), kExitNoReply);
  EXPECT_TRUE(
      err.str().ends_with("\ntavik-cli: Получено 3 байта — это не ответ панели. Сервер "
                          "сообщил об ошибках кадра: проверьте скорость и чётность "
                          "линии.\n"))
      << err.str();
}

TEST_F(Cli, DisplayTestRunsUntilInterrupted) {
  // Without --frames no count ends the run, so the clock has to. It is cancelled in the first
  // sleep after the fourth frame, and a fifth must not follow.
  clock.onSleep = [&](std::uint32_t) { clock.cancelled = line->writes.size() == 4; };
  EXPECT_EQ(Run({"test", "--port", kPort}), kExitInterrupted);
  EXPECT_EQ(line->writes.size(), 4u);
  EXPECT_FALSE(line->open);
  EXPECT_EQ(err.str(), "");
}

// A stop signal cancels the clock: every wait and pause ends there, nothing more is sent, the
// port is closed, and nothing is reported as done or failed.
TEST_F(Cli, InterruptedExchangesStopWhereTheyStandAndLetThePortGo) {
  // Each row stops the exchange at a different wait. cancelAfterFrames and framesSent agree in
  // each, since nothing may be sent after the cancellation.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::size_t cancelAfterFrames;  // the clock is cancelled once this many frames are out
    std::size_t framesSent;
  };
  const std::string pellan = kExamples + "/pellan.json";
  const Case cases[] = {
      {"write, waiting for the names reply", {"write", "--port", kPort, pellan}, 1, 1},
      {"write, waiting for the units reply", {"write", "--port", kPort, pellan}, 2, 2},
      {"write --verify, reading back", {"write", "--verify", "--port", kPort, pellan}, 3, 3},
      {"read, waiting for the reply", {"read", "--port", kPort}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    line->writes.clear();
    // The panel answers the frames before the one whose wait the signal ends.
    line->onWrite = [&](FakeLine& l, const Bytes&) {
      // The frame is already in writes when the handler runs. With a limit of 2, the names frame
      // makes the count 1 and is acknowledged, while the units frame makes it 2 and is left
      // waiting until the sleep cancels the clock.
      if (line->writes.size() < c.cancelAfterFrames)
        l.Queue(line->writes.back()[1] == 0x6E ? kPellanReply : Bytes{0x06});
    };
    out.str("");
    err.str("");
    // The flag stays set after a cancelled run and would end the next case before it began.
    clock.cancelled = false;
    clock.onSleep = [&](std::uint32_t) {
      if (line->writes.size() >= c.cancelAfterFrames)
        clock.cancelled = true;
    };
    EXPECT_EQ(Run(c.args), kExitInterrupted);
    EXPECT_EQ(line->writes.size(), c.framesSent);
    EXPECT_FALSE(line->open);
    EXPECT_EQ(err.str(), "");
  }
  // An interrupted read leaves the output file as it was and nothing beside it. A folder of its
  // own: ctest runs the other tests of this program at the same time.
  dir /= "interrupted-" + std::to_string(::getpid());
  // File builds its paths from dir, so from here on it writes into the new folder.
  std::filesystem::create_directories(dir);
  const auto saved = File("kept.json", "the layout saved before\n");
  // The handlers of the last case are still in place with their limit of one frame, so this read
  // goes unanswered and is cancelled while it waits.
  clock.cancelled = false;
  EXPECT_EQ(Run({"read", "--port", kPort, "-o", saved}), kExitInterrupted);
  EXPECT_EQ(FileText(saved), "the layout saved before\n");
  // Counts the folder's entries: kept.json alone, so a temporary file left behind would make it
  // two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(Cli, ReadOutputThatFailsIsReportedAndLeavesTheFileAsItWas) {
  PanelAnswers(kPellanReply);
  // Standard output that takes nothing (a full disk, a closed pipe).
  out.setstate(std::ios::badbit);
  // The panel answers properly here, so the failure lies in the output alone and has an exit code
  // of its own.
  EXPECT_EQ(Run({"read", "--port", kPort}), kExitOutputFailed);
  EXPECT_NE(err.str().find("standard output: cannot write"), std::string::npos) << err.str();
  // Takes the error state off the stream again, so that the next run can use it.
  out.clear();

  // A file is replaced whole: its mode kept, a link followed, no temporary file left behind.
  dir /= "replaced-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const auto saved = File("saved.json", "old\n");
  // Sets a known mode, so that the check after the read can tell a kept mode from a newly given
  // one.
  std::filesystem::permissions(saved, std::filesystem::perms(0640));
  const auto link = (dir / "link.json").string();
  // create_symlink throws if the path exists, so a link left by an earlier run is removed first.
  // Removing a missing one is no error.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(saved, link);
  ASSERT_EQ(Run({"read", "--port", kPort, "-o", link}), kExitOk) << err.str();
  EXPECT_EQ(FileText(saved), FileText(kExamples + "/pellan.json"));
  // The new text must land in the link's target while the link itself remains; renaming a new file
  // over the link would fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(saved).permissions(), std::filesystem::perms(0640));
  // Temporary files are recognised by ".tavik-" in their names, and none may remain once the
  // replacement is done.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tavik-"), std::string::npos) << entry.path();
}

TEST_F(Cli, VersionIsTheProgramsNameAndVersion) {
  EXPECT_EQ(Run({"--version"}), kExitOk);
  // The literals are joined at compile time, so TAVIK_VERSION has to be defined as a quoted
  // string.
  EXPECT_EQ(out.str(), "tavik-cli " TAVIK_VERSION "\n");
  EXPECT_EQ(err.str(), "");
}

// Each command's help says what that command takes and how it ends, and nothing of the others.
TEST_F(Cli, EachCommandsHelpSaysOnlyWhatAppliesToIt) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says, saysNot;
  };
  // Where the number 4 must not appear as an exit code, the text searched for is "4 " with its
  // space, as the code stands before its explanation in the list.
  const std::vector<Case> cases = {
      {{"--help"},
       {"Usage: tavik-cli [OPTIONS] SUBCOMMAND", "ports", "write", "read", "test", "check", "apply",
        "COMMAND --help"},
       {"Layout file:", "--frames"}},
      {{"write", "--help"},
       {"Usage: tavik-cli write", "--port", "--verify", "FILE",
        "Layout file:", "4 --verify found a difference"},
       {"--frames", "--output"}},
      {{"read", "-h"},
       {"Usage: tavik-cli read", "--port", "-o,--output", "3 the port cannot be opened"},
       {"Layout file:", "--verify", "--frames", "4 "}},
      {{"test", "--help"},
       {"Usage: tavik-cli test", "--port", "--frames", "Ctrl+C"},
       {"Layout file:", "--verify", "1 no reply", "4 "}},
      {{"ports", "--help"},
       {"Usage: tavik-cli ports", "--json"},
       {"Layout file:", "Exit codes", "--port"}},
      {{"check", "--help"},
       {"Usage: tavik-cli check", "PLANT", "--jobs", "--report", "--trace",
        "Plant file:", "differs (how", "the first of 3, 1, 4"},
       {"Layout file:", "--port", "--frames", "written and verified"}},
      {{"apply", "-h"},
       {"Usage: tavik-cli apply", "PLANT", "--jobs", "--report",
        "Plant file:", "written and verified", "the first of 3, 1, 4"},
       {"Layout file:", "--port", "--verify"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    out.str("");
    err.str("");
    EXPECT_EQ(Run(c.args), kExitOk);
    EXPECT_EQ(err.str(), "");
    for (const auto& text : c.says)
      EXPECT_NE(out.str().find(text), std::string::npos) << text << "\n" << out.str();
    for (const auto& text : c.saysNot)
      EXPECT_EQ(out.str().find(text), std::string::npos) << text << "\n" << out.str();
  }
  // Asking for help must not touch the panel, whichever command it is asked of.
  EXPECT_TRUE(line->writes.empty());
}

TEST_F(Cli, ListsThePortsWithWhatTheSystemKnowsAsColumnsOrJson) {
  // Adds a second port with its details beside the fixture's, which was registered without any, so
  // one listing shows both known and unknown values.
  ports.Add("/dev/ttyUSB0", {"", "FT232R USB UART", "FTDI", "A50285BI",
                             "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"});
  EXPECT_EQ(Run({"ports"}), kExitOk);
  // Columns are as wide as their widest cell plus two spaces: "/dev/ttyPANEL" has 13 characters,
  // so DESCRIPTION starts after 15. An unknown value shows as "-".
  EXPECT_EQ(out.str(), "PORT           DESCRIPTION      MANUFACTURER  SERIAL    BY-ID\n" + kPort +
                           "  -                -             -         -\n"
                           "/dev/ttyUSB0   FT232R USB UART  FTDI          A50285BI  "
                           "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
  out.str("");
  EXPECT_EQ(Run({"ports", "--json"}), kExitOk);
  // Both sides are parsed before they are compared, so spacing and the order of keys do not
  // matter. Unknown values have to be null here, not "-" or an empty string.
  EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::parse(R"([
    {"port": ")" + kPort + R"(", "description": null, "manufacturer": null,
     "serialNumber": null, "byId": null},
    {"port": "/dev/ttyUSB0", "description": "FT232R USB UART", "manufacturer": "FTDI",
     "serialNumber": "A50285BI",
     "byId": "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}])"));
}

TEST_F(Cli, FailedOpenNamesThePortAndTheCause) {
  // Refuses the port although the fixture registered it, with a system text that must reach the
  // second line of the message unchanged.
  ports.Refuse(kPort, SerialFailure(SerialCause::kOther, "Input/output error"));
  EXPECT_EQ(Run({"test", "--port", kPort, "--frames", "1"}), kExitPortFailed);
  EXPECT_EQ(err.str(),
            "tavik-cli: " + kPort + ": Ошибка открытия порта\ntavik-cli: Input/output error\n");
  EXPECT_TRUE(line->writes.empty());
}

}  // namespace
}  // namespace tavik::cli
