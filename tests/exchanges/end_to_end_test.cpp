// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the program's own port backend against a running tavik-panel on a
// pseudo-terminal: a layout written, forgotten and read back is what was written, and the
// display test's frames reach the panel as counter frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/panel_process.h"
#include "tests/window_seam/window_harness.h"
#include "transports/serial/qt_serial_port.h"

// Runs the dialog against a panel process twice over, once on a window held in memory and once on
// Qt widgets. The shared fixture starts from a reset layout store, wires window, ports and dialog
// together and chooses the panel's terminal; user actions then go through the harness, and results
// are read from the controls, the dialog's members, the global code grid and the panel's log.
// Because that grid is global to the program, the fixture resets it before and after each test.
// Message boxes are counted from the last look, so a test must drain the old ones before it checks
// for new ones.
extern char** environ;

namespace tavik {
namespace {

// The window the dialog runs on: held in memory, or the program's own on real widgets.
enum class Shell { kMemory, kQt };

// The Qt harness needs a live QApplication, which the main function of these tests creates before
// any test runs.
std::unique_ptr<testing::WindowHarness> MakeHarness(Shell shell) {
  if (shell == Shell::kQt)
    return std::make_unique<testing::QtHarness>();
  return std::make_unique<testing::MemoryHarness>();
}

const char* ShellName(Shell shell) {
  return shell == Shell::kQt ? "QtWindow" : "MemoryWindow";
}

struct Case {
  Shell shell;
  int converter;
  bool threeLines;
};

// GoogleTest finds this overload through the namespace of Case, so the two must stay in the same
// one.
void PrintTo(const Case& c, std::ostream* os) {
  *os << ShellName(c.shell) << ", converter " << c.converter
      << (c.threeLines ? ", 3 lines" : ", 8 lines");
}

// Test names may hold only letters, digits and underscores, hence DCM2 without its hyphen. kNames
// is indexed by converter, so it must follow the order of the converter list and have an entry for
// each: converter 4 with three lines on Qt gives QtWindow_DCM2_3lines.
std::string Name(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kNames[] = {"KR4xx", "KR3xx", "KR2xx", "KR1xx", "DCM2", "Pellan"};
  return std::string(ShellName(info.param.shell)) + "_" + kNames[info.param.converter] +
         (info.param.threeLines ? "_3lines" : "_8lines");
}

class EndToEnd : public ::testing::Test {
 protected:
  // The sink is set before OnInitDialog, and the panel's terminal is expected as the last port
  // listed. A failed ASSERT here leaves SetUp with a fatal failure, so the test body is skipped.
  void Start(Shell shell) {
    ResetLayoutStore();
    ASSERT_FALSE(panel.terminal().empty()) << "tavik-panel did not start";
    harness_ = MakeHarness(shell);
    ports = std::make_unique<QtPortProvider>(std::vector<std::string>{panel.terminal()});
    dlg = std::make_unique<CTavikDlg>(
        DialogServices{harness().window(), *ports, SystemClock(), "tavik"});
    harness().window().SetEventSink(dlg.get());
    ASSERT_TRUE(dlg->OnInitDialog());
    const int portItem = window().GetCount(res::kPortList) - 1;
    ASSERT_EQ(window().GetPortName(res::kPortList, portItem).utf8(), panel.terminal());
    ASSERT_TRUE(harness().UserSelect(res::kPortList, portItem));
  }
  void TearDown() override {
    // The harness is null when Start stopped at a panel that did not start, since TearDown runs
    // even then. Otherwise the window must drop its pointer to the dialog, which is destroyed
    // before the harness.
    if (harness_)
      harness_->window().SetEventSink(nullptr);
    ResetLayoutStore();
  }

  testing::WindowHarness& harness() { return *harness_; }
  Window& window() { return harness_->window(); }
  // The boxes shown since the last call.
  std::vector<MessageRecord> Boxes() {
    const auto all = harness().Messages();
    std::vector<MessageRecord> fresh(all.begin() + static_cast<std::ptrdiff_t>(boxesSeen_),
                                     all.end());
    boxesSeen_ = all.size();
    return fresh;
  }

  // Members are destroyed in reverse order: the dialog goes before the ports and window it was
  // given, and the panel outlives them all.
  PanelProcess panel{TAVIK_PANEL_PATH, {}, {}};
  std::unique_ptr<testing::WindowHarness> harness_;
  std::unique_ptr<QtPortProvider> ports;
  std::unique_ptr<CTavikDlg> dlg;

 private:
  std::size_t boxesSeen_ = 0;
};

class RoundTrip : public EndToEnd, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { Start(GetParam().shell); }
};

TEST_P(RoundTrip, ReadGivesBackWhatWasWritten) {
  const auto [shell, converter, threeLines] = GetParam();
  const int lines = threeLines ? 3 : 8;
  // Forty lines of long names would not fit one frame; thirty always do.
  const int screens = threeLines ? 5 - converter % 2 : 3 - converter % 2;
  // From 10 upwards in steps of 7, so no case uses the 1 typed later to forget the layout.
  const int time = 10 + 7 * converter;

  // Compose the layout as a user would.
  ASSERT_TRUE(harness().UserSelect(res::kConverterList, converter));
  // A click flips the box, so it is clicked only when it is not yet in the wanted state.
  if (window().GetCheck(res::kLineModeCheck) != threeLines) {
    ASSERT_TRUE(harness().UserClick(res::kLineModeCheck));  // checked: 3 lines a screen
  }
  ASSERT_EQ(dlg->m_nLines, lines);
  ASSERT_TRUE(harness().UserType(res::kScreensEdit, std::to_string(screens)));
  ASSERT_TRUE(harness().UserType(res::kTimeEdit, std::to_string(time)));
  const int offered = ListLength(converter);
  for (int s = 0; s < screens; ++s) {
    ASSERT_TRUE(harness().UserClick(res::kScreenRadios[s]));
    for (int l = 0; l < lines; ++l) {
      if (window().GetCount(res::LineList(l)) == 0) {
        // Pellan's lists 4 to 8 are empty: such lines are empty lines, as a read of a panel
        // holding them would leave them.
        g_screenCodes[s][l] = kEmptyCode;
        continue;
      }
      // The step of 7 spreads the choices and the remainder keeps them in range: if 40 items were
      // offered, s = 1 and l = 2 would take 10 * 7 % 40 = 30.
      ASSERT_TRUE(harness().UserSelect(res::LineList(l), (s * 8 + l) * 7 % offered));
    }
  }
  // Copied before the store is reset, as the reference for the comparison after the read.
  const ScreenGrid written = g_screenCodes;
  Boxes();

  ASSERT_TRUE(harness().UserClick(res::kWriteButton));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(boxes[0].text, Text("Запись прошла успешно"_cp));

  // Forget it: another converter, the start-up layout, other numbers.
  ResetLayoutStore();
  // The other converter must differ from the one written, so the DCM-2 case switches to KR3xx
  // instead.
  const int dcm2 = PositionOfModel("DCM-2");
  ASSERT_TRUE(harness().UserSelect(res::kConverterList,
                                   converter == dcm2 ? PositionOfModel("KR3xx") : dcm2));
  ASSERT_TRUE(harness().UserType(res::kTimeEdit, "1"));
  Boxes();

  ASSERT_TRUE(harness().UserClick(res::kReadButton));
  EXPECT_TRUE(Boxes().empty());
  // Layouts written for any of the first four converters come back as item 0; the later ones come
  // back as themselves.
  EXPECT_EQ(window().GetCurSel(res::kConverterList), converter < 4 ? 0 : converter);
  EXPECT_EQ(dlg->m_nTime, time);
  EXPECT_EQ(dlg->m_nScreens, screens);
  EXPECT_EQ(dlg->m_nLines, lines);
  EXPECT_EQ(window().GetCheck(res::kLineModeCheck), threeLines);
  for (int s = 0; s < screens; ++s) {
    for (int l = 0; l < lines; ++l) {
      EXPECT_EQ(g_screenCodes[s][l], written[s][l]) << "screen " << s + 1 << " line " << l + 1;
    }
  }
  // Screen 1 shows what was written there.
  const auto family = *FamilyOfConverter(converter);
  for (int l = 0; l < lines; ++l) {
    const int item = ItemOfCode(family, written[0][l]);
    const int count = window().GetCount(res::LineList(l));
    // A code whose item lies past the end of a shorter list leaves that list without a selection,
    // -1.
    EXPECT_EQ(window().GetCurSel(res::LineList(l)), item < count ? item : -1);
  }
}

class DisplayTest : public EndToEnd, public ::testing::WithParamInterface<Shell> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

TEST_P(DisplayTest, FramesReachThePanel) {
  ASSERT_TRUE(harness().UserClick(res::kTestButton));
  for (int tick = 0; tick < 3; ++tick)
    ASSERT_TRUE(harness().AwaitTimerTick(res::kTestTimer));
  ASSERT_TRUE(harness().UserClick(res::kTestButton));
  EXPECT_TRUE(Boxes().empty());

  const std::vector<std::string> expected = {"test frame: counter 0001, pattern 90",
                                             "test frame: counter 0002, pattern 20",
                                             "test frame: counter 0003, pattern B0"};
  std::vector<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Each pass reads the whole log again, so the earlier finds are dropped first. On a timeout
    // the comparison below shows which frames did arrive.
    seen.clear();
    for (const auto& line : panel.Log()) {
      // Cuts the three-character mark, such as "<- ", that stands before the text of a log line.
      if (line.find("test frame") != std::string::npos)
        seen.push_back(line.substr(3));
    }
  }
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(OnEachWindow, DisplayTest, ::testing::Values(Shell::kMemory, Shell::kQt),
                         [](const ::testing::TestParamInfo<Shell>& info) {
                           return std::string(ShellName(info.param));
                         });

std::vector<Case> EveryConverterAndLineMode() {
  std::vector<Case> cases;
  for (Shell shell : {Shell::kMemory, Shell::kQt}) {
    for (int converter = 0; converter < kConverterCount; ++converter) {
      for (bool threeLines : {false, true})
        cases.push_back({shell, converter, threeLines});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryConverterAndLineMode, RoundTrip,
                         ::testing::ValuesIn(EveryConverterAndLineMode()), Name);

}  // namespace
}  // namespace tavik
