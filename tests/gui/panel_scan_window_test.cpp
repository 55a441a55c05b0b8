// SPDX-License-Identifier: GPL-3.0-or-later
// "Найти табло…" wired as the program wires it: the key asks before anything is sent, the window
// fills in as the ports answer while the dialog stays live, a found panel is chosen in the dialog
// and read, and "Отмена" lets every port go at once.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "protocol/frame.h"
#include "protocol/layout_exchange.h"
#include "tests/gui/program_windows.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/hex.h"
#include "tests/support/layout_file_load.h"
#include "tests/support/panel_process.h"
#include "transports/all_ports.h"

namespace tavik {
namespace {

using testing::FakeLine;
using testing::Hex;

// A battery converter's panel: 5 s, one screen of three lines.
const Bytes kReadReply = BuildFrame(kFunctionLayoutRead, Hex("02 05 00 03 00 01 00 02 00 03"));

struct ScanFixture : ::testing::Test {
  QTemporaryDir dir;
  SettingsFile settings{dir.filePath(QStringLiteral("tavik.conf"))};
  std::unique_ptr<testing::ProgramWindows> program;
  std::shared_ptr<FakeLine> panel, silent;
  QStringList asked;  // the ports the question named

  void SetUp() override {
    ResetLayoutStore();
    program = std::make_unique<testing::ProgramWindows>(settings);
    silent = program->line;  // /dev/ttyS0 never answers
    panel = program->ports.Add("/dev/ttyUSB3");
    panel->onWrite = [](FakeLine& line, const Bytes& frame) {
      if (frame.size() > 1 && frame[1] == kFunctionLayoutRead)
        line.Queue(kReadReply);
    };
    program->ports.Add("/dev/ttyUSB9");
    program->ports.Refuse("/dev/ttyUSB9");
    PanelScanWindow& scan = program->windows.panelScan();
    scan.waitMs = 200;
    scan.confirm = [this](QWidget&, const QStringList& ports) {
      asked = ports;
      return true;
    };
  }

  PanelScanWindow& Scan() { return program->windows.panelScan(); }
  QString Answer(int row) { return Scan().Rows().topLevelItem(row)->text(1); }
  bool WaitUntilDone() {
    return QTest::qWaitFor([this] { return !Scan().Running(); }, 10'000);
  }
};

TEST_F(ScanFixture, CtrlFAsksThenFindsThePanelChoosesItAndReadsIt) {
  QTest::keyClick(&program->harness.qt().Dialog(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(asked, (QStringList{"/dev/ttyS0", "/dev/ttyUSB3", "/dev/ttyUSB9"}));
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_TRUE(Scan().isVisible());
  EXPECT_EQ(Answer(0), QStringLiteral("молчит: нет ответа за 0,2 с"));
  EXPECT_TRUE(Answer(1).startsWith(QStringLiteral("панель: Pellan, 5 с, 1 экран по 3 строки — ")))
      << Answer(1).toStdString();
  EXPECT_TRUE(Answer(2).startsWith(QStringLiteral("занят: "))) << Answer(2).toStdString();
  // The read request alone went out, and every port was closed again.
  for (const auto& line : {silent, panel}) {
    ASSERT_EQ(line->writes.size(), 1u);
    EXPECT_EQ(line->writes[0], Hex("80 6E 01 00 49 A9"));
    EXPECT_FALSE(line->open);
  }

  // The found panel is the current row: choosing it picks its port and reads its layout.
  EXPECT_EQ(Scan().Rows().currentItem()->text(0), QStringLiteral("/dev/ttyUSB3"));
  ASSERT_TRUE(Scan().ChooseButton().isEnabled());
  QString offered;
  Scan().offerRead = [&offered](QWidget&, const QString& port) {
    offered = port;
    return true;
  };
  Scan().ChooseButton().click();
  EXPECT_EQ(offered, QStringLiteral("/dev/ttyUSB3"));
  EXPECT_FALSE(Scan().isVisible()) << "it steps aside for the dialog";
  QtWindow& window = program->harness.qt();
  const int chosen = window.GetCurSel(res::kPortList);
  ASSERT_GT(chosen, 0);
  EXPECT_EQ(window.GetPortName(res::kPortList, chosen).utf8(), "/dev/ttyUSB3");
  ASSERT_EQ(panel->writes.size(), 2u) << "the read after the scan's request";
  EXPECT_EQ(program->dialog.ShownLayout().converter, kPellanPosition);
  EXPECT_EQ(program->dialog.ShownLayout().time, 5);

  // A row without a panel chooses nothing.
  Scan().Rows().setCurrentItem(Scan().Rows().topLevelItem(0));
  EXPECT_FALSE(Scan().ChooseButton().isEnabled());
}

TEST_F(ScanFixture, DecliningTheQuestionSendsNothing) {
  Scan().confirm = [](QWidget&, const QStringList&) { return false; };
  Scan().Find();
  EXPECT_FALSE(Scan().Running());
  EXPECT_FALSE(Scan().isVisible());
  EXPECT_TRUE(silent->writes.empty());
  EXPECT_TRUE(panel->writes.empty());
}

// While the ports are asked the dialog answers its own events, and "Отмена" lets them go at once.
TEST_F(ScanFixture, CancelStopsEveryPortAtOnceAndTheDialogStaysLive) {
  Scan().waitMs = 60'000;
  Scan().Find();
  ASSERT_TRUE(Scan().Running());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !silent->writes.empty(); }, 5'000));
  // The dialog is not held up meanwhile: a screen key still switches its screen.
  ASSERT_TRUE(program->harness.UserSelect(res::kPortList, 1));
  Scan().CancelButton().click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Scan().Running(); }, 2'000));
  EXPECT_EQ(Answer(0), QStringLiteral("не опрошен: поиск отменён"));
  EXPECT_FALSE(silent->open);
  EXPECT_EQ(Scan().CancelButton().text(), QStringLiteral("Закрыть"));
}

// The port the dialog's own display test runs on is not asked: the test goes on undisturbed.
TEST_F(ScanFixture, ThePortUnderTheDisplayTestIsLeftToIt) {
  ASSERT_TRUE(program->harness.UserSelect(res::kPortList, 1));  // /dev/ttyS0
  ASSERT_TRUE(program->harness.UserClick(res::kTestButton));
  Scan().Find();
  ASSERT_TRUE(WaitUntilDone());
  EXPECT_EQ(Answer(0), QStringLiteral("занят: на нём идёт тест этого окна, он не опрошен"));
  for (const Bytes& frame : silent->writes)
    EXPECT_NE(frame[1], kFunctionLayoutRead);
  EXPECT_EQ(panel->writes.size(), 1u);
  ASSERT_TRUE(program->harness.UserClick(res::kTestButton));  // stops it
}

TEST_F(ScanFixture, NoPortToAskSaysSo) {
  program->ports.Remove("/dev/ttyS0");
  program->ports.Remove("/dev/ttyUSB3");
  program->ports.Remove("/dev/ttyUSB9");
  bool told = false;
  Scan().tellNoPorts = [&told](QWidget&) { told = true; };
  Scan().Find();
  EXPECT_TRUE(told);
  EXPECT_TRUE(asked.isEmpty());
}

// The search as the program runs it, on real ports and threads: two virtual panels, one of them
// silent, the found one chosen in the dialog and its layout read through the dialog's own port.
TEST(PanelScanWindowOnRealPorts, FindsThePanelChoosesItAndReadsIt) {
  ResetLayoutStore();
  PanelProcess panel{TAVIK_PANEL_PATH, std::filesystem::temp_directory_path() /
                                           ("tavik-scan-panel-" + std::to_string(::getpid()))};
  PanelProcess silent{
      TAVIK_PANEL_PATH,
      std::filesystem::temp_directory_path() / ("tavik-scan-silent-" + std::to_string(::getpid())),
      {"--silent"}};
  ASSERT_TRUE(panel.started() && silent.started());
  const PanelLayout written =
      testing::LoadLayoutFile(std::string(TAVIK_EXAMPLES_DIR) + "/pellan.json");
  testing::QtHarness harness;
  AllPorts ports(harness.qt().WaitClock(), {silent.port(), panel.port()});
  {
    auto port = ports.Open(panel.port());
    ASSERT_TRUE(port);
    Bytes tx, rx;
    ASSERT_EQ(WriteLayout(*port, SystemClock(), written, tx, rx), WriteOutcome::kOk);
  }
  CTavikDlg dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"});
  harness.qt().SetEventSink(&dialog);
  dialog.OnInitDialog();

  // The machine's own serial ports are left alone: only the panels' are asked.
  PanelScanWindow scan(
      harness.qt().Dialog(),
      {.ports = ports,
       .portsToAsk =
           [&] {
             return std::vector{silent.port(), panel.port()};
           },
       .choose = [&](const std::string& port) { dialog.ChoosePort(PortName(port)); },
       .read = [&] { dialog.OnClickedRead(); }});
  scan.confirm = [](QWidget&, const QStringList&) { return true; };
  scan.offerRead = [](QWidget&, const QString&) { return true; };
  scan.waitMs = 300;
  scan.Find();
  ASSERT_TRUE(QTest::qWaitFor([&scan] { return !scan.Running(); }, 10'000));
  EXPECT_EQ(scan.Rows().topLevelItem(0)->text(1), QStringLiteral("молчит: нет ответа за 0,3 с"));
  ASSERT_EQ(scan.Rows().currentItem(), scan.Rows().topLevelItem(1));
  scan.ChooseCurrent();
  const int chosen = harness.qt().GetCurSel(res::kPortList);
  ASSERT_GT(chosen, 0);
  EXPECT_EQ(harness.qt().GetPortName(res::kPortList, chosen).utf8(), panel.port());
  EXPECT_EQ(dialog.ShownLayout().converter, written.converter);
  EXPECT_EQ(dialog.ShownLayout().time, written.time);
  EXPECT_EQ(dialog.ShownLayout().lines, written.lines);
  // The silent panel heard the read request and nothing else.
  std::vector<std::string> heard;
  for (const auto& line : silent.Log()) {
    if (line.starts_with("<- "))
      heard.push_back(line);
  }
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].starts_with("<- read request"));
  ResetLayoutStore();
}

}  // namespace
}  // namespace tavik
