// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli check and apply over a plant of virtual panels, each tavik-panel on a pseudo-terminal
// of its own, some behind ser2net: what each panel is told, what each panel received (its own
// trace), the exit code the worst panel sets, the report, and a stop signal in the middle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs/cli/plant_commands.h"
#include "tests/support/panel_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/serial_server_process.h"
#include "tests/support/termios_state.h"
#include "tests/support/tool_process.h"
#include "tests/support/varying_text.h"

namespace tavik {
namespace {

using testing::MaskVarying;
using testing::ToolEnd;
using testing::ToolProcess;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

std::vector<std::string> Cli(std::vector<std::string> args) {
  args.insert(args.begin(), TAVIK_CLI_PATH);
  return args;
}

// The lines of `text`, sorted: panels end in whatever order their lines allow.
std::multiset<std::string> Lines(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.insert(line);
  return lines;
}

struct PlantEntry {
  std::string name, port, layout;
};

// Virtual panels, the layout files beside a plant file, and the plant file itself.
class PlantOfPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    folder = std::filesystem::temp_directory_path() /
             ("tavik-plant-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    for (const char* file : {"pellan.json", "dcm2.json", "startup.json"})
      std::filesystem::copy_file(kExamples + "/" + file, folder / file);
  }
  void TearDown() override {
    panels.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A panel on a pseudo-terminal reached through a link in the folder.
  PanelProcess& AddPanel(const std::vector<std::string>& options = {}) {
    const auto link = folder / ("panel" + std::to_string(panels.size()));
    panels.push_back(std::make_unique<PanelProcess>(TAVIK_PANEL_PATH, link, options));
    EXPECT_TRUE(panels.back()->started());
    return *panels.back();
  }

  std::string WritePlant(const std::vector<PlantEntry>& entries) {
    nlohmann::json plant = {{"panels", nlohmann::json::array()}};
    for (const auto& entry : entries)
      plant["panels"].push_back(
          {{"name", entry.name}, {"port", entry.port}, {"layout", entry.layout}});
    const auto path = folder / "plant.json";
    std::ofstream(path) << plant.dump(2);
    return path.string();
  }

  std::filesystem::path folder;
  std::vector<std::unique_ptr<PanelProcess>> panels;
};

// How many frames that start with `note` ("<- names frame") the panel has received so far.
std::size_t Received(const PanelProcess& panel, const std::string& note) {
  const auto log = panel.Log();
  return static_cast<std::size_t>(std::count_if(
      log.begin(), log.end(), [&note](const std::string& line) { return line.starts_with(note); }));
}

// The same, once there are `count` of them or after some seconds: a frame through ser2net may
// still be on its way when the tool has ended.
std::size_t ReceivedOnce(const PanelProcess& panel, const std::string& note, std::size_t count) {
  for (int i = 0; i < 300 && Received(panel, note) < count; ++i)
    ::usleep(10'000);
  return Received(panel, note);
}

TEST_F(PlantOfPanels, CheckTellsEveryPanelAndTheWorstOutcomeSetsTheExitCode) {
  const auto& holds = AddPanel();  // a fresh panel holds what startup.json holds
  const auto& differs = AddPanel();
  const auto& silent = AddPanel({"--silent"});
  const PlantEntry holding{"Щит 1", holds.port(), "startup.json"};
  const PlantEntry differing{"Щит 2", differs.port(), "pellan.json"};
  const PlantEntry quiet{"Щит 3", silent.port(), "startup.json"};
  const PlantEntry missing{"Щит 4", (folder / "no-such-port").string(), "startup.json"};
  const std::string holdsLine = "Щит 1: holds its layout";
  const std::string differsLine =
      "Щит 2: differs: 7 fields, first converter family: the file 2, the panel 0";
  const std::string silentLine = "Щит 3: no answer: Панель не ответила за #,# с.";
  const std::string missingLine = "Щит 4: port failed: " + missing.port +
                                  ": Устройство не найдено: порт отсутствует или отключён.";
  struct Case {
    std::vector<PlantEntry> plant;
    int exitCode;
    std::multiset<std::string> lines;
  };
  const Case cases[] = {
      {{holding, differing, quiet, missing},
       3,
       {holdsLine, differsLine, silentLine, missingLine,
        "4 panels: 1 holds, 1 differs, 1 no answer, 1 port failed"}},
      {{holding, differing, quiet},
       1,
       {holdsLine, differsLine, silentLine, "3 panels: 1 holds, 1 differs, 1 no answer"}},
      {{differing, holding}, 4, {holdsLine, differsLine, "2 panels: 1 holds, 1 differs"}},
      {{holding}, 0, {holdsLine, "1 panel: 1 holds"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    const ToolEnd end = ToolProcess(Cli({"check", WritePlant(c.plant)})).Finish();
    EXPECT_EQ(end.exitCode, c.exitCode) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(Lines(MaskVarying(end.out)), c.lines) << end.out;
  }
  for (const auto* panel : {&holds, &differs, &silent}) {
    EXPECT_EQ(Received(*panel, "<- names frame"), 0u) << "check writes nothing";
    EXPECT_EQ(Received(*panel, "<- units frame"), 0u);
  }
  EXPECT_EQ(Received(differs, "<- read request"), 3u);

  // The trace: each panel's lines together, from its port's open to its close.
  const std::string trace = (folder / "trace.log").string();
  const ToolEnd traced =
      ToolProcess(Cli({"check", "--trace=" + trace, WritePlant({holding, differing})})).Finish();
  EXPECT_EQ(traced.exitCode, 4) << traced.err;
  std::ifstream traceFile(trace);
  std::vector<std::string> opened;  // the port of each block, in order
  std::string open;                 // the port whose block is under way
  std::size_t lines = 0;
  for (std::string line; std::getline(traceFile, line); ++lines) {
    const auto event = line.find(" - ");
    if (event == std::string::npos)
      continue;
    const std::string what = line.substr(event + 3);
    if (what.starts_with("open ")) {
      EXPECT_EQ(open, "") << "a port opened inside another's block: " << line;
      open = what.substr(5, what.find(':') - 5);
      opened.push_back(open);
    } else if (what.starts_with("close ")) {
      EXPECT_EQ(what.substr(6), open) << line;
      open.clear();
    }
  }
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()),
            (std::set<std::string>{holds.port(), differs.port()}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_GE(lines, 12u) << "open, request, reply, reply after, read ended, close: each";
}

// Panels on pseudo-terminals and behind one ser2net, raw and with RFC 2217: only those that differ
// are written, each read back; a second run finds nothing to do; the report says all of it.
TEST_F(PlantOfPanels, ApplyWritesOnlyWhatDiffersAndASecondApplyChangesNothing) {
  const auto& holds = AddPanel();
  const auto& local = AddPanel();
  const PanelProcess raw{TAVIK_PANEL_PATH, {}};
  const PanelProcess telnet{TAVIK_PANEL_PATH, {}};
  ASSERT_TRUE(raw.started() && telnet.started());
  // One server for both, as a cabinet's server serves its lines: they run side by side too.
  SerialServerProcess server(std::vector<std::string>{raw.terminal(), telnet.terminal()});
  ASSERT_TRUE(server.started()) << "ser2net did not start; scripts/setup.sh installs it";
  const std::string plant = WritePlant({{"Щит 1", holds.port(), "startup.json"},
                                        {"Щит 2", local.port(), "pellan.json"},
                                        {"Щит 3", server.SocketName(0), "dcm2.json"},
                                        {"Щит 4", server.Rfc2217Name(1), "pellan.json"}});
  const std::string report = (folder / "report.json").string();

  const ToolEnd first = ToolProcess(Cli({"apply", "--report", report, plant})).Finish();
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(Lines(first.out), (std::multiset<std::string>{
                                  "Щит 1: unchanged, holds its layout",
                                  "Щит 2: written and verified (7 fields put right)",
                                  "Щит 3: written and verified (10 fields put right)",
                                  "Щит 4: written and verified (7 fields put right)",
                                  "4 panels: 1 unchanged, 3 written",
                              }));
  EXPECT_EQ(Received(holds, "<- names frame"), 0u) << "a panel that holds its layout";
  EXPECT_EQ(Received(holds, "<- read request"), 1u);
  for (const PanelProcess* panel : {&local, &raw, &telnet}) {
    EXPECT_EQ(ReceivedOnce(*panel, "<- read request", 2), 2u) << "read, then read back";
    EXPECT_EQ(Received(*panel, "<- names frame"), 1u);
    EXPECT_EQ(Received(*panel, "<- units frame"), 1u);
  }

  std::ifstream reportFile(report);
  const auto parsed = nlohmann::json::parse(reportFile);
  EXPECT_EQ(parsed["command"], "apply");
  EXPECT_EQ(parsed["exit"], 0);
  ASSERT_EQ(parsed["panels"].size(), 4u);
  const std::vector<std::string> statuses{"unchanged", "written", "written", "written"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& row = parsed["panels"][i];
    EXPECT_EQ(row["name"], "Щит " + std::to_string(i + 1));
    EXPECT_EQ(row["status"], statuses[i]);
    EXPECT_TRUE(row["differences"].empty());
    EXPECT_GT(row["ms"].get<int>(), 0);
  }
  EXPECT_EQ(parsed["panels"][1]["port"], local.port());
  EXPECT_EQ(parsed["panels"][2]["corrected"], 10);

  const ToolEnd second = ToolProcess(Cli({"apply", plant})).Finish();
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Lines(second.out).count("4 panels: 4 unchanged"), 1u) << second.out;
  ::usleep(200'000);  // anything through ser2net would have arrived
  for (const PanelProcess* panel : {&holds, &local, &raw, &telnet})
    EXPECT_EQ(Received(*panel, "<- names frame"), panel == &holds ? 0u : 1u) << "nothing new";
}

TEST_F(PlantOfPanels, ABadPlantFileIsRefusedWholeAndNothingIsSent) {
  const auto& first = AddPanel();
  const auto& second = AddPanel();
  std::ofstream(folder / "bad.json") << R"({"converter": "Pellan", "time": 99, "screens": 1,
    "lines": 3, "layout": [["Ibat", "Ubat", "Qbat"]]})";
  const auto alias = folder / "alias";
  std::filesystem::create_symlink(first.terminal(), alias);
  const std::string plant = WritePlant({{"Щит 1", first.port(), "pellan.json"},
                                        {"Щит 2", second.port(), "bad.json"},
                                        {"Щит 3", alias.string(), "pellan.json"}});
  for (const char* command : {"check", "apply"}) {
    SCOPED_TRACE(command);
    const ToolEnd end = ToolProcess(Cli({command, plant})).Finish();
    EXPECT_EQ(end.exitCode, 2);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err,
              "tavik-cli: " + plant +
                  ": panels[1].layout: bad.json: time: 99 is outside 1..60\ntavik-cli: " + plant +
                  ": panels[2].port: the same line as panels[0].port: two panels " +
                  "cannot share one line, every panel answers to the same address\n");
  }
  for (const auto* panel : {&first, &second})
    EXPECT_EQ(Received(*panel, "<-"), 0u) << "no frame at all";
}

// Ctrl+C while panels are being written, two at a time: the signal comes once a names frame has
// arrived, in the pause before its units frame. No new panel starts, the write under way ends
// with its units frame, and every port is left usable.
TEST_F(PlantOfPanels, AStopSignalMidApplyLeavesNoPanelBetweenItsTwoFrames) {
  std::vector<PlantEntry> entries;
  for (int i = 0; i < 6; ++i) {
    const auto& panel = AddPanel();
    entries.push_back({"Щит " + std::to_string(i + 1), panel.port(), "pellan.json"});
  }
  const std::string plant = WritePlant(entries);
  // Each terminal's settings as the tool finds them, to be found so again.
  std::vector<int> held;
  std::vector<testing::LineState> before;
  for (const auto& panel : panels) {
    held.push_back(::open(panel->terminal().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_GE(held.back(), 0);
    before.push_back(testing::LineState::Of(held.back()));
  }
  const std::string report = (folder / "report.json").string();
  ToolProcess apply(Cli({"apply", "--jobs", "2", "--report", report, plant}));
  bool signalled = false;
  const ToolEnd end = apply.Finish([&] {
    if (signalled)
      return;
    for (const auto& panel : panels) {
      if (Received(*panel, "<- names frame") > 0) {
        ::kill(apply.pid(), SIGINT);
        signalled = true;
        return;
      }
    }
  });
  ASSERT_TRUE(signalled);
  EXPECT_EQ(end.exitCode, 128 + SIGINT) << end.err;
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(testing::LineState::Of(held[i]), before[i]) << "settings put back, panel " << i;
    ::close(held[i]);
  }
  std::size_t written = 0, untouched = 0;
  for (const auto& panel : panels) {
    const std::size_t names = Received(*panel, "<- names frame");
    EXPECT_EQ(Received(*panel, "<- units frame"), names) << "a names frame without its units";
    EXPECT_LE(names, 1u);
    written += names;
    untouched += Received(*panel, "<-") == 0 ? 1 : 0;
  }
  EXPECT_GE(written, 1u);
  EXPECT_GE(untouched, 1u) << "no new panel started after the signal";
  // What was done is told: a line for every panel, and the count.
  const auto lines = Lines(end.out);
  for (const auto& entry : entries) {
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&entry](const std::string& line) {
                              return line.starts_with(entry.name + ": ");
                            }),
              1)
        << end.out;
  }
  EXPECT_TRUE(end.out.find("6 panels: ") != std::string::npos) << end.out;
  EXPECT_TRUE(end.out.find("not started") != std::string::npos) << end.out;
  std::ifstream reportFile(report);
  const auto parsed = nlohmann::json::parse(reportFile);
  EXPECT_EQ(parsed["exit"], 128 + SIGINT);
  ASSERT_EQ(parsed["panels"].size(), entries.size());
  EXPECT_EQ(parsed["panels"].back()["status"], "not_started");

  // Every port opens again as it was: the panels can be checked, and each written one holds.
  const ToolEnd check = ToolProcess(Cli({"check", plant})).Finish();
  EXPECT_TRUE(check.exitCode == 0 || check.exitCode == 4) << check.out << check.err;
  EXPECT_EQ(check.out.find("port failed"), std::string::npos) << check.out;
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 7);
  const auto holding = Lines(check.out);
  EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                holding.begin(), holding.end(),
                [](const std::string& line) { return line.ends_with(": holds its layout"); })),
            written);
}

// What a terminal shows after `output`: its lines, with the cursor moves and line clears the
// tool uses acted on.
std::vector<std::string> Screen(const std::string& output) {
  std::vector<std::string> rows(1);
  std::size_t row = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\r') {
      continue;  // every line the tool draws starts on a cleared row
    } else if (c == '\n') {
      if (++row == rows.size())
        rows.emplace_back();
    } else if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && std::isdigit(static_cast<unsigned char>(output[end])))
        ++end;
      const int count = end > i + 2 ? std::stoi(output.substr(i + 2, end - i - 2)) : 1;
      if (output[end] == 'A')
        row -= std::min<std::size_t>(row, static_cast<std::size_t>(count));
      else if (output[end] == 'B')
        row = std::min(row + static_cast<std::size_t>(count), rows.size() - 1);
      else if (output[end] == 'K')
        rows[row].clear();
      i = end;
    } else {
      rows[row] += c;
    }
  }
  if (rows.back().empty())
    rows.pop_back();
  return rows;
}

// On a terminal each panel keeps a line of its own, in the plant's order, redrawn in place as
// it moves on; at the end each holds the line a pipe gets.
TEST_F(PlantOfPanels, OnATerminalEachPanelsLineIsRedrawnInPlace) {
  std::vector<PlantEntry> entries;
  for (int i = 0; i < 4; ++i) {
    const auto& panel = AddPanel();
    entries.push_back({"Щит " + std::to_string(i + 1), panel.port(),
                       i % 2 == 0 ? "pellan.json" : "startup.json"});
  }
  const std::string plant = WritePlant(entries);
  testing::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ToolProcess apply(Cli({"apply", "--jobs", "2", plant}), [&terminal] {
    const int fd = ::open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    const winsize size{40, 100, 0, 0};
    ::ioctl(fd, TIOCSWINSZ, &size);
    ::dup2(fd, STDOUT_FILENO);
    ::setenv("TERM", "xterm", 1);
  });
  std::string shown;
  const auto take = [&] {
    const Bytes got = terminal.Receive(65536, 0);
    shown.append(got.begin(), got.end());
  };
  const ToolEnd end = apply.Finish(take);
  take();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_NE(shown.find("\x1b[4A\x1b[2K"), std::string::npos) << "the first line redrawn";
  EXPECT_NE(shown.find(": writing"), std::string::npos) << "what a panel is doing";
  EXPECT_EQ(Screen(shown), (std::vector<std::string>{
                               "Щит 1: written and verified (7 fields put right)",
                               "Щит 2: unchanged, holds its layout",
                               "Щит 3: written and verified (7 fields put right)",
                               "Щит 4: unchanged, holds its layout",
                               "4 panels: 2 unchanged, 2 written",
                           }))
      << shown;
}

// Each panel that answered has its face drawn as "Вид панели" draws the layout it holds, by the
// window program; without that program the tool says how to get it, and fails with exit 5.
TEST_F(PlantOfPanels, FacesAreDrawnByTheWindowsOwnDrawing) {
  const auto& answering = AddPanel();
  const auto& silent = AddPanel({"--silent"});
  const std::string plant = WritePlant(
      {{"Щит 1", answering.port(), "pellan.json"}, {"Щит/2", silent.port(), "pellan.json"}});
  const auto faces = folder / "faces";
  const std::string windowFolder = std::filesystem::path(TAVIK_WINDOW_PATH).parent_path();
  const auto withWindowOnPath = [&windowFolder] {
    ::setenv("PATH", (windowFolder + ":/usr/bin:/bin").c_str(), 1);
  };
  const ToolEnd applied =
      ToolProcess(Cli({"apply", "--faces", faces.string(), plant}), withWindowOnPath).Finish();
  EXPECT_EQ(applied.exitCode, 1) << applied.err;  // the silent panel gave no answer
  const auto drawn = faces / "Щит 1.png";
  ASSERT_TRUE(std::filesystem::exists(drawn)) << applied.err;
  EXPECT_FALSE(std::filesystem::exists(faces / "Щит_2.png")) << "no answer, no face";

  // The same drawing as the window's sheet of the file the panel now holds, byte for byte.
  const auto direct = folder / "direct.png";
  const ToolEnd window =
      ToolProcess({TAVIK_WINDOW_PATH, "--layout", (folder / "pellan.json").string(), "--sheet",
                   direct.string()})
          .Finish();
  ASSERT_EQ(window.exitCode, 0) << window.err;
  const auto bytesOf = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_TRUE(bytesOf(drawn).starts_with("\x89PNG"));
  EXPECT_EQ(bytesOf(drawn), bytesOf(direct));

  const ToolEnd without = ToolProcess(Cli({"check", "--faces", faces.string(), plant}), [] {
                            ::setenv("PATH", "/nonexistent", 1);
                          }).Finish();
  EXPECT_EQ(without.exitCode, 1) << "the worse outcome stands";
  EXPECT_NE(without.err.find("--faces: Щит 1: the window program tavik cannot be run"),
            std::string::npos)
      << without.err;
  EXPECT_NE(without.err.find("install the package tavik"), std::string::npos);
}

TEST(PlantPortLine, NamesOfOneLineAreOneLineAndNoOthers) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("tavik-plant-lines-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "device");
  std::filesystem::create_symlink(folder / "device", folder / "by-id");
  const auto line = [](const std::string& port) { return cli::PlantPortLine(port).line; };
  EXPECT_EQ(line((folder / "by-id").string()), line((folder / "device").string()));
  EXPECT_EQ(line("socket://Cab7:2217"), line("rfc2217://cab7:2217"));
  EXPECT_NE(line("socket://cab7:2217"), line("socket://cab7:2218"));
  EXPECT_NE(line("socket://cab7:2217"), line("socket://cab8:2217"));
  EXPECT_EQ(cli::PlantPortLine("rfc2217://cab7").problem,
            "В адресе порта не указан номер TCP-порта: узел:порт.");
  EXPECT_EQ(cli::PlantPortLine("/dev/ttyUSB0").problem, "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavik
