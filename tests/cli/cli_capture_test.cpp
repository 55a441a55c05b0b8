// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli --capture read back by Debian's tshark with the panel's dissector (tavik.lua): each
// packet is the frame the trace shows, field by field, in the trace's own words; a damaged reply
// is flagged as the trace flags it; the display test's groups come out; a loopback capture of a
// socket:// exchange through ser2net decodes as the same frames; and a capture that cannot be
// written says so and leaves nothing under its name.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "layout/panel_face.h"
#include "protocol/frame.h"
#include "protocol/frame_capture.h"
#include "protocol/frame_description.h"
#include "protocol/layout_codec.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/loopback.h"
#include "tests/support/other_user.h"
#include "tests/support/serial_server_process.h"
#include "tests/support/tool_process.h"

namespace tavik {
namespace {

namespace fs = std::filesystem;
using testing::FileText;
using testing::Hex;
using testing::LoadLayoutFile;
using testing::ToolEnd;
using testing::ToolProcess;

const std::string kExamples = TAVIK_EXAMPLES_DIR;
const std::string kDissector = TAVIK_DISSECTOR_PATH;
const std::string kTshark = "/usr/bin/tshark";

fs::path FreshPath(const std::string& what) {
  static std::atomic<int> serial{0};
  return fs::temp_directory_path() / ("tavik-capture-" + what + "-" + std::to_string(::getpid()) +
                                      "-" + std::to_string(serial++));
}

ToolEnd Cli(std::vector<std::string> args, const std::function<void()>& setup = {}) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return ToolProcess(args, setup).Finish();
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    parts.push_back(part);
  if (!text.empty() && text.back() == separator)
    parts.emplace_back();
  return parts;
}

// tshark's fields of every packet of `capture` decoded by the dissector, a row a packet, values
// of a field that occurs more than once joined by '|'.
// tshark as it is run: as root in the tests, or as the user nobody, with the dissector at
// `dissector`.
struct TsharkRun {
  bool asNobody = false;
  std::string dissector = kDissector;
};

std::vector<std::vector<std::string>> Decode(const fs::path& capture,
                                             const std::vector<std::string>& fields,
                                             const std::vector<std::string>& more = {},
                                             const TsharkRun& run = {}) {
  std::vector<std::string> args = {
      kTshark, "-n",     "-r", capture.string(), "-X", "lua_script:" + run.dissector,
      "-T",    "fields", "-E", "aggregator=|",   "-E", "occurrence=a"};
  args.insert(args.end(), more.begin(), more.end());
  for (const auto& field : fields) {
    args.push_back("-e");
    args.push_back(field);
  }
  if (run.asNobody)
    args = testing::AsNobody(args);
  const ToolEnd end = ToolProcess(args).Finish();
  EXPECT_EQ(end.exitCode, 0) << "tshark (scripts/setup.sh installs it) said:\n" << end.err;
  EXPECT_EQ(end.err.find("Lua"), std::string::npos) << end.err;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> lines = Split(end.out, '\n');
  if (!lines.empty() && lines.back().empty())
    lines.pop_back();  // after the last line's end
  for (const auto& line : lines)
    rows.push_back(line.empty() ? std::vector<std::string>{""} : Split(line, '\t'));
  return rows;
}

// A line of the trace: its direction, its bytes and what it says they are.
struct Traced {
  char direction;
  Bytes bytes;
  std::string text;
};

std::vector<Traced> FramesTraced(const std::string& err) {
  std::vector<Traced> frames;
  for (const auto& line : Split(err, '\n')) {
    // "09:30:01.123 > 80 6E 01 00 49 A9  read request"
    if (line.size() < 16 || line[2] != ':' || (line[13] != '>' && line[13] != '<'))
      continue;
    const auto gap = line.find("  ", 14);
    frames.push_back({line[13], Hex(line.substr(15, gap - 15)), line.substr(gap + 2)});
  }
  return frames;
}

std::string LowerHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char digits[3];
  for (const auto byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::string Hex2(unsigned value, int width) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*x", width, value);
  return text;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : "|") + values[i];
  return text;
}

// The header fields every packet has, and its words, for the frame `traced`.
const std::vector<std::string> kFrameFields = {"frame.p2p_dir", "tavik.address", "tavik.function",
                                               "tavik.length",  "tavik.payload", "tavik.crc",
                                               "tavik.crc_ok",  "_ws.col.Info"};

void ExpectFrame(const std::vector<std::string>& row, const Traced& traced) {
  ASSERT_EQ(row.size(), kFrameFields.size());
  const Bytes& b = traced.bytes;
  ASSERT_GE(b.size(), kFrameOverhead);
  EXPECT_EQ(row[0], traced.direction == '>' ? "0" : "1") << "sent out, or received";
  EXPECT_EQ(row[1], "0x80");
  EXPECT_EQ(row[2], Hex2(b[1], 2));
  EXPECT_EQ(row[3], std::to_string(b[2]));
  EXPECT_EQ(row[4], LowerHex(std::span(b).subspan(3, b.size() - kFrameOverhead)));
  EXPECT_EQ(row[5], Hex2(static_cast<unsigned>(b[b.size() - 2] | b[b.size() - 1] << 8), 4));
  EXPECT_EQ(row[6], CrcChecks(b) ? "1" : "0");
  EXPECT_EQ(row[7], traced.text);
}

// tavik-panel on a link of its own.
class Panel {
 public:
  explicit Panel(std::vector<std::string> options = {}) : link_(FreshPath("panel")) {
    options.insert(options.begin(), {TAVIK_PANEL_PATH, "--link", link_.string()});
    process_ = std::make_unique<ToolProcess>(options);
    for (int i = 0; i < 500 && !fs::is_symlink(link_); ++i)
      ::usleep(10'000);
  }
  ~Panel() { Stop(); }
  // Stops it as a service is stopped; how it ended.
  ToolEnd Stop() {
    if (!process_)
      return {};
    ::kill(process_->pid(), SIGTERM);
    ToolEnd end = process_->Finish();
    process_.reset();
    return end;
  }
  bool started() const { return fs::is_symlink(link_); }
  std::string link() const { return link_.string(); }
  std::string terminal() const { return fs::read_symlink(link_).string(); }

 private:
  fs::path link_;
  std::unique_ptr<ToolProcess> process_;
};

class Capture : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  const fs::path folder_ = FreshPath("files");
};

// A write and a read back, each captured: every packet is a frame the trace shows, in its order,
// direction and words, with its fields; the names frame carries the layout's codes and names (one
// of them Cyrillic), the units frame its units, the read reply its codes.
TEST_F(Capture, WriteAndReadDecodeToTheFramesTheTraceShows) {
  for (const std::string example : {"startup.json", "dcm2.json"}) {
    SCOPED_TRACE(example);
    Panel panel;
    ASSERT_TRUE(panel.started());
    const std::string file = kExamples + "/" + example;
    const PanelLayout layout = LoadLayoutFile(file);
    const fs::path written = folder_ / "w.pcapng";
    const fs::path read = folder_ / "r.pcapng";
    const ToolEnd write =
        Cli({"write", "--trace", "--capture=" + written.string(), "--port", panel.link(), file});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const ToolEnd readBack =
        Cli({"read", "--port", panel.link(), "--trace", "--capture", read.string()});
    ASSERT_EQ(readBack.exitCode, 0) << readBack.err;
    EXPECT_EQ(readBack.out, FileText(file));

    const std::vector<std::string> contents = {"tavik.time", "tavik.screens", "tavik.lines",
                                               "tavik.code", "tavik.name",    "tavik.unit"};
    std::vector<std::string> fields = kFrameFields;
    fields.insert(fields.end(), contents.begin(), contents.end());
    for (const auto& [capture, err] : {std::pair{written, write.err}, {read, readBack.err}}) {
      const auto traced = FramesTraced(err);
      const auto rows = Decode(capture, fields);
      ASSERT_EQ(rows.size(), traced.size()) << err;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(traced[i].text);
        ExpectFrame(std::vector(rows[i].begin(), rows[i].begin() + 8), traced[i]);
      }
    }

    // What the layout puts on the panel, line by line, as the frames carry it.
    std::vector<std::string> codes, names, units;
    for (const auto& screen : FaceOf(layout).screens) {
      for (const auto& line : screen.lines) {
        codes.push_back(std::to_string(line.code));
        names.push_back(line.name);
        units.push_back(line.unit);
      }
    }
    const std::vector<std::string> counts = {
        std::to_string(layout.time), std::to_string(layout.screens), std::to_string(layout.lines)};
    const auto namesFrame = Decode(written, contents)[0];
    EXPECT_EQ(namesFrame, (std::vector<std::string>{counts[0], counts[1], counts[2], Joined(codes),
                                                    Joined(names), ""}));
    const auto unitsFrame = Decode(written, contents)[2];
    EXPECT_EQ(unitsFrame, (std::vector<std::string>{"", "", "", "", "", Joined(units)}));
    const auto reply = Decode(read, contents)[1];
    EXPECT_EQ(reply,
              (std::vector<std::string>{counts[0], counts[1], counts[2], Joined(codes), "", ""}));
  }
}

// tavik-panel --capture holds the same frames from its side of the line: what the tool sent, the
// panel received, and the other way round; the dissector reads each as the tool's capture does.
TEST_F(Capture, ThePanelsCaptureHoldsTheSameFramesFromItsSide) {
  const fs::path panelFile = folder_ / "panel.pcapng";
  const fs::path toolFile = folder_ / "tool.pcapng";
  Panel panel({"--capture", panelFile.string()});
  ASSERT_TRUE(panel.started());
  const std::string file = kExamples + "/dcm2.json";
  ASSERT_EQ(Cli({"write", "--capture=" + toolFile.string(), "--port", panel.link(), file}).exitCode,
            0);
  const ToolEnd stopped = panel.Stop();
  EXPECT_EQ(stopped.exitCode, 0) << stopped.err;

  const std::vector<std::string> fields = {"frame.p2p_dir", "frame.interface_description",
                                           "_ws.col.Info",  "tavik.crc_ok",
                                           "tavik.name",    "tavik.unit"};
  auto tool = Decode(toolFile, fields);
  auto side = Decode(panelFile, fields);
  ASSERT_EQ(tool.size(), 4u);
  ASSERT_EQ(side.size(), tool.size());
  for (std::size_t i = 0; i < tool.size(); ++i) {
    SCOPED_TRACE(tool[i][2]);
    EXPECT_EQ(side[i][0], tool[i][0] == "0" ? "1" : "0");
    EXPECT_EQ(tool[i][1], std::string("tavik-cli ") + TAVIK_VERSION + " on " + panel.link());
    EXPECT_EQ(side[i][1], std::string("tavik-panel ") + TAVIK_VERSION + " on " + panel.link());
    EXPECT_EQ(std::vector(side[i].begin() + 2, side[i].end()),
              std::vector(tool[i].begin() + 2, tool[i].end()));
  }
  EXPECT_EQ(side[0][4], "Udc1|Idc1|Pdc1|Udc2|Idc2|пусто");
}

// Frames and replies of every kind, good and damaged, in a capture of the tests' own: the
// dissector names each as the trace does, checks the CRC, and warns of a wrong CRC or length.
TEST_F(Capture, EveryKindOfFrameAndDamagedReplyIsNamedAsTheTraceNamesIt) {
  const PanelLayout pellan = LoadLayoutFile(kExamples + "/pellan.json");
  Bytes brokenCrc = BuildFrame(kFunctionLayoutRead, Hex("02 05 00 03 00 00 00 01 00 02"));
  brokenCrc.back() ^= 0x40;
  Bytes test = BuildFrame(kFunctionDisplayTest, Bytes(160, 0x9A));
  const struct {
    const char* name;
    bool sent;
    Bytes bytes;
    const char* crcOk;   // "" where there is no CRC to check
    const char* expert;  // what the warning says, "" for none
  } cases[] = {
      {"names frame", true, BuildFrame(kFunctionLayoutWrite, NamesPayload(pellan)), "1", ""},
      {"units frame", true, BuildFrame(kFunctionLayoutWrite, UnitsPayload(pellan)), "1", ""},
      {"read request", true, BuildFrame(kFunctionLayoutRead, ReadRequestPayload()), "1", ""},
      {"display-test frame", true, test, "1", ""},
      {"another function", true, BuildFrame(0x05, Hex("01 02")), "1", ""},
      {"write reply", false, Hex("80 6D 01 01 78 69"), "1", ""},
      {"read reply", false, BuildFrame(kFunctionLayoutRead, Hex("02 05 00 03 00 00 00 01 00 02")),
       "1", ""},
      {"broken CRC", false, brokenCrc, "0", "CRC 0x7EC9, not 0x3EC9"},
      {"cut short", false, Hex("80 6E 54 00 01 04 08 00 00 00"), "",
       "the length byte announces 89 bytes, the packet holds 10 bytes|reply ends before screen 1, "
       "line 2: the read refuses it"},
      {"one byte too many", false, Hex("80 6D 01 01 78 69 00"), "1",
       "the length byte announces 6 bytes, the packet holds 7 bytes"},
      {"noise ahead", false, Hex("15 80 6D 01 01 78 69"), "", "address 0x15, not 0x80"},
      {"too short", false, Hex("80 6E"), "", "too short for a frame"},
  };
  FrameCapture capture("test");
  auto time = std::chrono::system_clock::now();
  for (const auto& c : cases) {
    time += std::chrono::milliseconds(10);
    capture.Take({time,
                  c.sent ? TraceEntry::Direction::kSent : TraceEntry::Direction::kReceived,
                  c.bytes,
                  {}},
                 "/dev/ttyUSB0");
  }
  const fs::path file = folder_ / "kinds.pcapng";
  std::ofstream(file, std::ios::binary) << capture.Pcapng();

  const auto rows = Decode(file, {"_ws.col.Info", "tavik.crc_ok", "_ws.expert.message"});
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(rows[i].size(), 3u);
    EXPECT_EQ(rows[i][0], c.sent ? DescribeSentFrame(c.bytes, Language::kEnglish)
                                 : DescribeReply(c.bytes, Language::kEnglish));
    EXPECT_EQ(rows[i][1], c.crcOk);
    EXPECT_EQ(rows[i][2], c.expert);
  }
  // Given twice (the installed plugin and -X lua_script:), the first stands and the second
  // leaves it be.
  const auto twice = Decode(file, {"_ws.col.Info"}, {"-X", "lua_script:" + kDissector});
  ASSERT_EQ(twice.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(twice[i][0], rows[i][0]);
  // An ordinary user's tshark loads the dissector and reads the capture the same.
  testing::FolderForAll forAll;
  ASSERT_TRUE(forAll.ok());
  const auto asNobody = Decode(forAll.Copy(file.string()), {"_ws.col.Info"}, {},
                               {.asNobody = true, .dissector = forAll.Copy(kDissector)});
  ASSERT_EQ(asNobody.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(asNobody[i][0], rows[i][0]);
  // A reply whose CRC does not check is still read as the read takes it.
  const auto codes = Decode(file, {"tavik.code"});
  ASSERT_EQ(codes.size(), std::size(cases));
  EXPECT_EQ(codes[7], std::vector<std::string>{"0|1|2"});
}

// The display test's frames: the counter and the pattern in each of the 40 groups.
TEST_F(Capture, DisplayTestFramesShowTheirGroups) {
  Panel panel;
  ASSERT_TRUE(panel.started());
  const fs::path file = folder_ / "test.pcapng";
  const ToolEnd end =
      Cli({"test", "--frames", "2", "--port", panel.link(), "--capture", file.string()});
  ASSERT_EQ(end.exitCode, 0) << end.err;
  const auto rows = Decode(file, {"tavik.function", "tavik.counter", "tavik.pattern"});
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(rows[frame][0], "0x04");
    const auto counters = Split(rows[frame][1], '|');
    EXPECT_EQ(counters, std::vector<std::string>(40, std::to_string(frame + 1)));
    const auto patterns = Split(rows[frame][2], '|');
    EXPECT_EQ(patterns, std::vector<std::string>(40, frame == 0 ? "0x90" : "0x20"));
  }
}

// A capture that cannot be written: refused before anything is sent (exit 2), or failing once
// the exchange is over (exit 5); either way nothing is left under its name or beside it, and a
// file that was there stays as it was.
TEST_F(Capture, ACaptureThatCannotBeWrittenSaysSoAndLeavesNothing) {
  Panel panel;
  ASSERT_TRUE(panel.started());
  const fs::path missing = folder_ / "no such folder" / "r.pcapng";
  ToolEnd end = Cli({"read", "--port", panel.link(), "--capture=" + missing.string()});
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(end.err,
            "tavik-cli: " + missing.string() + ": cannot write: No such file or directory\n");
  EXPECT_EQ(end.out, "") << "nothing was asked of the panel";

  end = Cli({"read", "--port", panel.link(), "--capture=" + folder_.string()});
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(end.err, "tavik-cli: " + folder_.string() + ": cannot write: a directory\n");

  end = Cli({"read", "--port", panel.link(), "--capture="});
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_TRUE(end.err.starts_with("tavik-cli: --capture: 1 required FILE missing\n")) << end.err;

  // A file size limit below the capture's size: the read is done, the capture fails.
  const fs::path kept = folder_ / "kept.pcapng";
  std::ofstream(kept) << "old";
  end = Cli({"read", "--port", panel.link(), "--capture=" + kept.string()}, [] {
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
  });
  EXPECT_EQ(end.exitCode, 5);
  EXPECT_NE(end.out, "") << "the layout was read";
  EXPECT_EQ(end.err, "tavik-cli: " + kept.string() + ": cannot write: File too large\n");
  EXPECT_EQ(FileText(kept.string()), "old");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder_))
    left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{kept}) << "no temporary file stays beside it";
}

// tcpdump on the loopback interface, for the server's port alone, and bounded in time by
// timeout(1) should the test never stop it.
class LoopbackCapture {
 public:
  LoopbackCapture(const fs::path& file, std::uint16_t port) : log_(file.string() + ".log") {
    pid_ = StartChild({"/usr/bin/timeout", "-s", "INT", "60", "/usr/bin/tcpdump", "-i", "lo", "-n",
                       "--immediate-mode", "-U", "-Z", "root", "-w", file.string(),
                       "tcp port " + std::to_string(port)},
                      log_, ChildOutput::kBoth);
    for (int i = 0; i < 1000 && FileText(log_.string()).find("listening on") == std::string::npos;
         ++i)
      ::usleep(10'000);
  }
  ~LoopbackCapture() { Stop(); }
  bool listening() const {
    return FileText(log_.string()).find("listening on") != std::string::npos;
  }
  // Stops it as Ctrl+C would; true when it ended by itself in order.
  bool Stop() {
    if (pid_ <= 0)
      return true;
    ::kill(pid_, SIGINT);
    const auto status = ReapChild(pid_, std::chrono::seconds(10));
    if (!status)
      StopChild(pid_, std::chrono::seconds(1));
    pid_ = -1;
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }
  std::string Said() const { return FileText(log_.string()); }

 private:
  fs::path log_;
  pid_t pid_ = -1;
};

// Sends a read request to the server in two segments, as TCP may cut any frame, and takes the
// reply: `expected` bytes, or what came within some seconds.
Bytes SplitRequest(std::uint16_t port, std::size_t expected) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = testing::Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return {};
  }
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const Bytes request = BuildFrame(kFunctionLayoutRead, ReadRequestPayload());
  EXPECT_EQ(::send(fd, request.data(), 3, 0), 3);
  ::usleep(5'000);  // well within the panel's 20 ms gap that ends a frame
  EXPECT_EQ(::send(fd, request.data() + 3, 3, 0), 3);
  Bytes reply;
  for (int i = 0; i < 500 && reply.size() < expected; ++i) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 10) <= 0)
      continue;
    std::uint8_t chunk[256];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
      break;
    reply.insert(reply.end(), chunk, chunk + n);
  }
  ::close(fd);
  return reply;
}

// A loopback capture of a socket:// write through ser2net, decoded with Decode As on the server's
// port: the same frames, in the same words and directions, as the tool's trace; and a request
// that crossed in two segments is put together and decoded once, on its second.
TEST_F(Capture, ALoopbackCaptureOfASocketWriteDecodesAsTheSameFrames) {
  Panel panel;
  ASSERT_TRUE(panel.started());
  SerialServerProcess server(panel.terminal());
  ASSERT_TRUE(server.started()) << "ser2net (scripts/setup.sh installs it) said:\n"
                                << server.Output();
  const fs::path file = folder_ / "lo.pcap";
  LoopbackCapture tcpdump(file, server.rawPort());
  ASSERT_TRUE(tcpdump.listening()) << "tcpdump (scripts/setup.sh installs it) said:\n"
                                   << tcpdump.Said();

  const ToolEnd write =
      Cli({"write", "--trace", "--port", server.SocketName(), kExamples + "/startup.json"});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const Bytes reply = SplitRequest(server.rawPort(), 89);
  ASSERT_EQ(reply.size(), 89u) << "ser2net said:\n" << server.Output();
  ::usleep(100'000);  // the last segments through the capture's buffer
  ASSERT_TRUE(tcpdump.Stop()) << tcpdump.Said();

  const std::string port = std::to_string(server.rawPort());
  const auto rows = Decode(file, {"tcp.srcport", "tcp.len", "_ws.col.Info"},
                           {"-d", "tcp.port==" + port + ",tavik", "-Y", "tavik"});
  std::vector<std::string> frames;
  std::string requestSegment;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    for (const auto& text : Split(row[2], ';')) {
      const std::string words = text.starts_with(" ") ? text.substr(1) : text;
      frames.push_back((row[0] == port ? "< " : "> ") + words);
      if (words == "read request")
        requestSegment = row[1];
    }
  }
  std::vector<std::string> expected;
  for (const auto& traced : FramesTraced(write.err))
    expected.push_back(std::string(1, traced.direction) + " " + traced.text);
  expected.push_back("> read request");
  expected.push_back("< " + DescribeReply(reply, Language::kEnglish));
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(requestSegment, "3") << "decoded on its second segment, put together";
}

}  // namespace
}  // namespace tavik
