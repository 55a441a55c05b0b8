// SPDX-License-Identifier: GPL-3.0-or-later
// The built tavik-cli scan over virtual panels on pseudo-terminals, a port another program holds,
// a port that does not exist and a panel behind ser2net: each port's verdict, only read requests
// on the wire, the JSON, and Ctrl+C in the middle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fresh_path.h"
#include "tests/support/panel_process.h"
#include "tests/support/pcapng_blocks.h"
#include "tests/support/serial_server_process.h"
#include "tests/support/terminal_holder.h"
#include "tests/support/tool_process.h"

namespace tavik {
namespace {

using testing::FreshPath;
using testing::TerminalHolder;
using testing::ToolEnd;
using testing::ToolProcess;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

ToolEnd Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return ToolProcess(args).Finish();
}

// A virtual panel on a link of its own, behaving as `options` say.
std::unique_ptr<PanelProcess> Panel(std::vector<std::string> options = {}) {
  auto panel = std::make_unique<PanelProcess>(TAVIK_PANEL_PATH, FreshPath("panel"), options);
  EXPECT_TRUE(panel->started());
  return panel;
}

// Every frame a panel received, as its log notes them ("<- read request …").
std::vector<std::string> FramesReceived(const PanelProcess& panel) {
  std::vector<std::string> frames;
  for (const auto& line : panel.Log()) {
    if (line.starts_with("<- "))
      frames.push_back(line);
  }
  return frames;
}

// One scan over every kind of port at once: each verdict in the order given, and nothing but a
// read request reaching any panel.
TEST(CliScan, TellsEveryKindOfPortInTheOrderGiven) {
  const auto answering = Panel();
  ASSERT_EQ(Cli({"write", "--port", answering->port(), kExamples + "/pellan.json"}).exitCode, 0);
  const std::size_t framesBefore = FramesReceived(*answering).size();
  const auto silent = Panel({"--silent"});
  const auto noisy = Panel({"--noise", "3"});
  const auto chatty = Panel({"--chatter"});
  const auto short_ = Panel({"--short", "20"});
  const auto flocked = Panel();
  const auto exclusive = Panel();
  TerminalHolder flockHolder(flocked->terminal(), TerminalHolder::Lock::kFlock);
  ASSERT_TRUE(flockHolder.holding());
  TerminalHolder exclusiveHolder(exclusive->terminal(), TerminalHolder::Lock::kExclusive);
  ASSERT_TRUE(exclusiveHolder.holding());
  const std::string missing = FreshPath("missing").string();

  const std::string trace = FreshPath("trace").string();
  const ToolEnd scan = Cli({"scan", "--trace=" + trace, "--wait", "1000", answering->port(),
                            silent->port(), noisy->port(), chatty->port(), short_->port(),
                            flocked->port(), exclusive->port(), missing});
  EXPECT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_EQ(scan.err, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = scan.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(scan.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 8u) << scan.out;
  const std::string held = "held: Порт занят другой программой";
  const struct {
    std::string port, start;
  } expected[] = {
      {answering->port(), "panel: Pellan, 5 s, 1 screen of 3 lines — Ibat Ubat Qbat"},
      {silent->port(), "silent: no answer within 1.0 s"},
      {noisy->port(), "not a panel: "},
      {chatty->port(), "not a panel: "},  // bytes without end
      {short_->port(), "not a panel: 20 bytes came back, a frame cut short of its length"},
      {flocked->port(), held},
      {exclusive->port(), held},
      {missing, "cannot be opened: "},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(lines[i].starts_with(expected[i].port + ": " + expected[i].start));
  }
  EXPECT_NE(lines[2].find("(another device on the line, or a wrong speed or parity)"),
            std::string::npos);
  EXPECT_NE(lines[3].find("and bytes kept coming without a pause"), std::string::npos);
  EXPECT_NE(lines[5].find(std::to_string(flockHolder.pid())), std::string::npos)
      << "the holder is named with its process";

  // Byte for byte, the read request is all the tool sent, once to each port that opened.
  std::ifstream traced(trace);
  std::size_t sent = 0;
  for (std::string line; std::getline(traced, line);) {
    if (line.size() > 13 && line[13] == '>') {
      EXPECT_EQ(line.substr(13), "> 80 6E 01 00 49 A9  read request");
      ++sent;
    }
  }
  EXPECT_EQ(sent, 5u);
  std::filesystem::remove(trace);

  // Each panel that was free got the read request alone; the held ones got nothing.
  const auto expectOneRead = [](const PanelProcess& panel, std::size_t before) {
    const auto frames = FramesReceived(panel);
    ASSERT_EQ(frames.size(), before + 1) << panel.port();
    EXPECT_TRUE(frames.back().starts_with("<- read request")) << frames.back();
  };
  expectOneRead(*answering, framesBefore);
  for (const auto* panel : {silent.get(), noisy.get(), chatty.get(), short_.get()})
    expectOneRead(*panel, 0);
  EXPECT_TRUE(FramesReceived(*flocked).empty());
  EXPECT_TRUE(FramesReceived(*exclusive).empty());
}

TEST(CliScan, ExitCodesSayWhetherAPanelAnsweredOrNoPortOpened) {
  const auto silent = Panel({"--silent"});
  const auto flocked = Panel();
  TerminalHolder holder(flocked->terminal(), TerminalHolder::Lock::kFlock);
  ASSERT_TRUE(holder.holding());
  const std::string missing = FreshPath("missing").string();
  EXPECT_EQ(Cli({"scan", "--wait", "100", silent->port(), missing}).exitCode, 1);
  EXPECT_EQ(Cli({"scan", "--wait", "100", flocked->port(), missing}).exitCode, 3);
  for (const auto& bad : std::vector<std::vector<std::string>>{{"scan", "--jobs", "0", missing},
                                                               {"scan", "--wait", "0", missing},
                                                               {"scan", "--wait", "x", missing},
                                                               {"scan", ""}}) {
    const ToolEnd end = Cli(bad);
    EXPECT_EQ(end.exitCode, 2) << bad[1];
    EXPECT_EQ(end.out, "");
  }
}

TEST(CliScan, JsonHoldsEveryFieldOfEachPort) {
  const auto answering = Panel();
  ASSERT_EQ(Cli({"write", "--port", answering->port(), kExamples + "/dcm2.json"}).exitCode, 0);
  const auto flocked = Panel();
  TerminalHolder holder(flocked->terminal(), TerminalHolder::Lock::kFlock);
  ASSERT_TRUE(holder.holding());
  const auto noisy = Panel({"--short", "7"});

  const ToolEnd scan =
      Cli({"scan", "--json", "--wait", "500", answering->port(), flocked->port(), noisy->port()});
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const auto list = nlohmann::json::parse(scan.out);
  ASSERT_EQ(list.size(), 3u);
  const auto& panel = list[0];
  EXPECT_EQ(panel["port"], answering->port());
  EXPECT_EQ(panel["status"], "panel");
  EXPECT_EQ(panel["converter"], "DCM-2");
  EXPECT_EQ(panel["family"], 1);
  EXPECT_TRUE(panel["time"].is_number());
  EXPECT_TRUE(panel["screens"].is_number());
  EXPECT_TRUE(panel["lines"] == 3 || panel["lines"] == 8);
  EXPECT_FALSE(panel["names"].empty());
  EXPECT_TRUE(panel["holder"].is_null());
  EXPECT_TRUE(panel["milliseconds"].is_number());

  EXPECT_EQ(list[1]["status"], "held");
  EXPECT_NE(list[1]["holder"].get<std::string>().find(std::to_string(holder.pid())),
            std::string::npos);
  EXPECT_FALSE(list[1]["reason"].get<std::string>().empty());
  EXPECT_TRUE(list[1]["converter"].is_null());

  EXPECT_EQ(list[2]["status"], "not-a-panel");
  EXPECT_EQ(list[2]["bytes"], 7);
}

// Ctrl+C in the middle: the tool ends at once by the signal, prints what it had found, and every
// port it had open is free again.
TEST(CliScan, InterruptedScanEndsAtOnceAndTellsWhatItFound) {
  const auto answering = Panel();
  ASSERT_EQ(Cli({"write", "--port", answering->port(), kExamples + "/pellan.json"}).exitCode, 0);
  std::vector<std::unique_ptr<PanelProcess>> silent;
  std::vector<std::string> args{TAVIK_CLI_PATH, "scan", "--wait", "30000", answering->port()};
  for (int i = 0; i < 3; ++i) {
    silent.push_back(Panel({"--silent"}));
    args.push_back(silent.back()->port());
  }
  ToolProcess scan(args);
  // Once the silent panels have the request, they are in the middle of their wait.
  for (int i = 0; i < 500; ++i) {
    if (std::all_of(silent.begin(), silent.end(),
                    [](const auto& panel) { return !FramesReceived(*panel).empty(); }))
      break;
    ::usleep(10'000);
  }
  ::usleep(500'000);  // the answering panel's reply is in by now
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(scan.pid(), SIGINT);
  const ToolEnd end = scan.Finish();
  const auto took = std::chrono::steady_clock::now() - signalled;
  EXPECT_EQ(end.signal, SIGINT);
  EXPECT_LT(took, std::chrono::seconds(10)) << "the 30 s wait was cut short";
  EXPECT_EQ(end.out,
            answering->port() + ": panel: Pellan, 5 s, 1 screen of 3 lines — Ibat Ubat Qbat\n");
  // Every port opens again at once: nothing was left held.
  for (const auto& panel : silent) {
    const ToolEnd again = Cli({"scan", "--wait", "50", panel->port()});
    EXPECT_EQ(again.exitCode, 1) << again.out << again.err;
  }
}

// A capture of a scan holds each port's request and answer on an interface of that port's.
TEST(CliScan, CapturesEveryPortOnAnInterfaceOfItsOwn) {
  const auto answering = Panel();
  const auto silent = Panel({"--silent"});
  const std::string capture = FreshPath("scan").string() + ".pcapng";
  const ToolEnd scan =
      Cli({"scan", "--capture=" + capture, "--wait", "200", answering->port(), silent->port()});
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  std::ifstream in(capture, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(testing::PcapngPackets(file), 3) << "two requests and one answer";
  EXPECT_NE(file.find(answering->port()), std::string::npos);
  EXPECT_NE(file.find(silent->port()), std::string::npos);
  std::filesystem::remove(capture);
}

// A panel behind a serial device server is found as one on a terminal is, in both forms.
TEST(CliScan, FindsAPanelBehindASerialServer) {
  const auto panel = Panel();
  SerialServerProcess server(panel->terminal());
  ASSERT_TRUE(server.started()) << "scripts/setup.sh installs ser2net:\n" << server.Output();
  const std::string closed = "socket://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
  const ToolEnd scan = Cli({"scan", server.SocketName(), closed});
  EXPECT_EQ(scan.exitCode, 0) << scan.err;
  EXPECT_TRUE(scan.out.starts_with(server.SocketName() + ": panel: ")) << scan.out;
  EXPECT_NE(scan.out.find("\n" + closed + ": cannot be opened: "), std::string::npos) << scan.out;
  const auto frames = FramesReceived(*panel);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].starts_with("<- read request"));
}

}  // namespace
}  // namespace tavik
