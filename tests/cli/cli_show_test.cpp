// SPDX-License-Identifier: GPL-3.0-or-later
// tavik-cli show: the face a layout file puts on the panel, printed without a port, in-process
// and as the built program beside a tavik-panel that was written the same file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "programs/cli/cli.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/file_text.h"
#include "tests/support/tool_process.h"

namespace tavik::cli {
namespace {

using ::tavik::testing::FakeClock;
using ::tavik::testing::FakePorts;
using ::tavik::testing::FileText;
using ::tavik::testing::ToolProcess;

const std::string kExamples = TAVIK_EXAMPLES_DIR;

std::string StartupScreen(int screen) {
  return "\nscreen " + std::to_string(screen) +
         "/5\n"
         "  1  Ua     V\n"
         "  2  Ub     V\n"
         "  3  Uc     V\n"
         "  4  Uf.cp  V\n"
         "  5  Ia     A\n"
         "  6  Ib     A\n"
         "  7  Ic     A\n"
         "  8  Icp    A\n";
}

class Show : public ::testing::Test {
 protected:
  FakePorts ports;
  FakeClock clock;
  std::istringstream in;
  std::ostringstream out, err;
  Context context{ports, clock, in, out, err};

  int Run(std::vector<std::string> args) { return cli::Run(args, context); }
};

TEST_F(Show, PrintsTheFaceOfEachExampleLayout) {
  struct Case {
    std::string file, face;
  };
  std::string startup = "converter KR4xx, time 1 s, 8 lines, 5 screens\n";
  for (int s = 1; s <= 5; ++s)
    startup += StartupScreen(s);
  const Case cases[] = {
      {"startup.json", startup},
      {"pellan.json",
       "converter Pellan, time 5 s, 3 lines, 1 screen\n"
       "\n"
       "screen 1/1\n"
       "  1  Ibat  A\n"
       "  2  Ubat  V\n"
       "  3  Qbat  Ah\n"},
      // The empty line as the panel receives it: "пусто", its blank unit not left hanging.
      {"dcm2.json",
       "converter DCM-2, time 10 s, 3 lines, 2 screens\n"
       "\n"
       "screen 1/2\n"
       "  1  Udc1   V\n"
       "  2  Idc1   A\n"
       "  3  Pdc1   W\n"
       "\n"
       "screen 2/2\n"
       "  1  Udc2   V\n"
       "  2  Idc2   A\n"
       "  3  пусто\n"},
  };
  for (const auto& c : cases) {
    out.str("");
    err.str("");
    EXPECT_EQ(Run({"show", kExamples + "/" + c.file}), kExitOk) << c.file << ": " << err.str();
    EXPECT_EQ(out.str(), c.face) << c.file;
    EXPECT_EQ(err.str(), "") << c.file;
  }
}

// Codes the family has no parameter for go out as they stand, and show by their numbers, never
// as the empty line.
constexpr std::string_view kUnknownCodes =
    R"({"converter": "DCM-2", "time": 2, "screens": 1, "lines": 3, "layout": [[200, 77, "Udc1"]]})";

TEST_F(Show, ShowsACodeTheFamilyDoesNotKnowByItsNumber) {
  in.str(std::string(kUnknownCodes));
  ASSERT_EQ(Run({"show", "-"}), kExitOk) << err.str();
  EXPECT_EQ(out.str(),
            "converter DCM-2, time 2 s, 3 lines, 1 screen\n"
            "\n"
            "screen 1/1\n"
            "  1  код 200\n"
            "  2  код 77\n"
            "  3  Udc1     V\n");
}

TEST_F(Show, ReadsStandardInputAsAFile) {
  in.str(FileText(kExamples + "/pellan.json"));
  ASSERT_EQ(Run({"show", "-"}), kExitOk) << err.str();
  std::ostringstream fromFile, fileErr;
  Context again{ports, clock, in, fromFile, fileErr};
  ASSERT_EQ(cli::Run({"show", kExamples + "/pellan.json"}, again), kExitOk);
  EXPECT_EQ(out.str(), fromFile.str());
}

// A file a write would refuse shows nothing, and says why as the write does.
TEST_F(Show, RefusesWhatAWriteRefuses) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tavik_cli_show_test";
  std::filesystem::create_directories(dir);
  struct Case {
    std::string what, text, said;
  };
  const Case cases[] = {
      {"not JSON", "{\"converter\": ", ""},
      {"a parameter the lists do not offer",
       R"({"converter": "KR1xx", "time": 1, "screens": 1, "lines": 3, "layout": [["Ua", "F", "Ub"]]})",
       "layout[0][1]"},
      {"six screens",
       R"({"converter": "Pellan", "time": 1, "screens": 6, "lines": 3, "layout": [["Ibat"]]})",
       "screens"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = (dir / "bad.json").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    out.str("");
    err.str("");
    EXPECT_EQ(Run({"show", path}), kExitBadInput);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
  }
  out.str("");
  err.str("");
  EXPECT_EQ(Run({"show", (dir / "missing.json").string()}), kExitBadInput);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("missing.json"), std::string::npos) << err.str();
}

using Face = std::vector<std::vector<std::pair<std::string, std::string>>>;

// The words of a line, a code shown by its number ("код 200") taken as one.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    if (!words.empty() && words.back() == "код")
      words.back() += " " + word;
    else
      words.push_back(word);
  }
  return words;
}

// Names and units per screen from `tavik-cli show`: "  1  Ua     V".
Face FaceShown(const std::string& text) {
  Face face;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("screen ", 0) == 0) {
      face.emplace_back();
    } else if (!face.empty() && line.rfind("  ", 0) == 0) {
      const auto words = Words(line);
      face.back().emplace_back(words.at(1), words.size() > 2 ? words[2] : "");
    }
  }
  return face;
}

// Names and units per screen as tavik-panel put them up after the last layout it stored:
// "== screen 1/5 ==" and then "   Ua          230.4 V", the first showing of each screen. Empty
// until a line follows the last screen, so that a showing caught half written is never taken.
Face FacePutUp(const std::string& monitor) {
  const auto stored = monitor.rfind("units frame: layout stored");
  if (stored == std::string::npos)
    return {};
  Face face;
  std::istringstream in(monitor.substr(stored, monitor.rfind('\n') + 1 - stored));
  int screens = 0;
  bool taking = false;
  bool whole = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("== screen ", 0) == 0) {
      const int screen = std::stoi(line.substr(10));
      screens = std::stoi(line.substr(line.find('/') + 1));
      taking = screen == static_cast<int>(face.size()) + 1;
      if (taking)
        face.emplace_back();
    } else if (taking && line.rfind("   ", 0) == 0) {
      const auto words = Words(line);
      // A code shown by its number has no reading and no unit.
      const bool number = words.at(0).starts_with("код ");
      face.back().emplace_back(words.at(0), !number && words.size() > 2 ? words[2] : "");
    } else {
      taking = false;
    }
    whole = screens > 0 && static_cast<int>(face.size()) == screens && !taking;
    if (whole)
      break;
  }
  return whole ? face : Face{};
}

// The virtual panel and tavik-cli show draw the same face from the same file.
TEST(ShowProgram, ShowsWhatThePanelPutsUpAfterAWriteOfTheSameFile) {
  const auto link = std::filesystem::temp_directory_path() /
                    ("tavik-show-test-panel-" + std::to_string(::getpid()));
  const auto monitor = std::filesystem::path(::testing::TempDir()) /
                       ("tavik-show-test-monitor-" + std::to_string(::getpid()));
  // The panel's monitor goes to a file, read while the panel runs.
  ToolProcess panel({TAVIK_PANEL_PATH, "--link", link.string()}, [&monitor] {
    const int fd = ::open(monitor.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
  });
  for (int i = 0; i < 500 && !std::filesystem::is_symlink(link); ++i)
    ::usleep(10'000);
  ASSERT_TRUE(std::filesystem::is_symlink(link));

  const auto unknownCodes = std::filesystem::path(::testing::TempDir()) /
                            ("tavik-show-test-codes-" + std::to_string(::getpid()) + ".json");
  std::ofstream(unknownCodes) << kUnknownCodes;
  // Pellan first, so that the start-up layout is written over a different one.
  for (const std::string& file :
       {kExamples + "/pellan.json", kExamples + "/startup.json", unknownCodes.string()}) {
    SCOPED_TRACE(file);
    const auto show = ToolProcess({TAVIK_CLI_PATH, "show", file}).Finish();
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const Face expected = FaceShown(show.out);
    ASSERT_FALSE(expected.empty()) << show.out;

    const auto write =
        ToolProcess({TAVIK_CLI_PATH, "write", "--port", link.string(), file}).Finish();
    ASSERT_EQ(write.exitCode, 0) << write.err;
    // Every screen comes up one indication time after the last: a generous bound, only for a
    // panel that never shows them.
    Face putUp;
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (putUp.size() != expected.size() && std::chrono::steady_clock::now() < giveUpAt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      putUp = FacePutUp(FileText(monitor.string()));
    }
    EXPECT_EQ(putUp, expected) << FileText(monitor.string());
  }
  ::kill(panel.pid(), SIGTERM);
  EXPECT_EQ(panel.Finish().exitCode, 0);
  std::filesystem::remove(monitor);
  std::filesystem::remove(unknownCodes);
}

}  // namespace
}  // namespace tavik::cli
