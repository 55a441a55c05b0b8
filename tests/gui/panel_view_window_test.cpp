// SPDX-License-Identifier: GPL-3.0-or-later
// "Вид панели" on the real widgets beside the real dialog, wired as the program wires it: it
// follows every kind of edit and a read at once, marks the screen the panel shows now and moves
// the mark on at every indication time, chooses a screen in the dialog on a click, writes sheets
// that are valid PNG, SVG and PDF, and opens again where the last run left it.
#include "gui/panel_view_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "layout/panel_face.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/file_text.h"
#include "tests/support/hex.h"
#include "tests/support/small_file_system.h"

namespace tavik {
namespace {

using testing::Hex;

constexpr int kPatienceMs = 5000;  // only ever reached when something is broken
// A read reply of a battery converter.
const Bytes kBatteryReply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");

// One run of the window with its view of the panel.
struct ViewRun {
  // Members are built in the order they are declared below, not as listed here: the view comes
  // last because its callbacks reach into the dialog and the files. The dialog's layout is passed
  // as a function, so the view can ask for the current one whenever it follows.
  explicit ViewRun(PortProvider& ports, const QString& settingsFile)
      : ports_(ports),
        settings(settingsFile),
        files(dialog, harness.qt(), settings),
        view(
            harness.qt().Dialog(), [this] { return dialog.ShownLayout(); },
            [this](int screen) { files.shortcuts().ClickScreen(screen); }, settings.Settings()) {
    view.fileName = [this] { return files.actions().Title().FileName(); };
    // This hook makes the view follow edits: it runs Follow() after each dialog event, so the
    // tests compare the view with the dialog without prompting it.
    files.actions().afterEachEvent = [this] { view.Follow(); };
    dialog.OnInitDialog();
  }
  // The files outlive the view, since members are destroyed in reverse order. Clearing the hook
  // first keeps a late event from calling Follow() on a view that is already gone.
  ~ViewRun() { files.actions().afterEachEvent = nullptr; }

  const PanelFace& Drawn() const { return view.Face().Face(); }
  int Marked() const { return view.Face().Marked(); }
  // Fires the timer's signal by name, because QTimer::timeout is private to QTimer and cannot be
  // emitted from here. The connected code runs before this returns, so a test moves one indication
  // time on without waiting for it.
  void TimeIsUp() { QMetaObject::invokeMethod(&view.ScreenTimer(), "timeout"); }
  // Finds the entry by its exact caption and gives null when the dialog has no such action, so a
  // renamed entry breaks the callers that dereference the result.
  QAction* MenuEntry() {
    for (QAction* action : harness.qt().Dialog().actions()) {
      if (action->text() == QStringLiteral("Вид панели"))
        return action;
    }
    return nullptr;
  }

  PortProvider& ports_;  // first: the dialog takes it
  testing::QtHarness harness;
  testing::FakeClock clock;
  CTavikDlg dialog{{harness.qt(), ports_, clock, "tavik"}};
  SettingsFile settings;
  DialogLayoutFiles files;
  PanelViewWindow view;
};

class PanelViewWindowTest : public ::testing::Test {
 protected:
  // The stored screens are global (g_screenItems), so they are reset on both sides of a test. Runs
  // made within one test share them.
  PanelViewWindowTest() { ResetLayoutStore(); }
  ~PanelViewWindowTest() override { ResetLayoutStore(); }
  // Gives the same path on each call within a test, which is how a second run finds what the first
  // one stored.
  QString SettingsFile() const { return dir.filePath(QStringLiteral("tavik.conf")); }

  QTemporaryDir dir;
  testing::FakePorts ports;
};

struct EditCase {
  const char* name;
  // Returns whether the user could do the edit at all: the harness answers false for a control
  // that is absent or disabled. It does not tell whether the layout changed.
  std::function<bool(testing::QtHarness&)> edit;
};

TEST_F(PanelViewWindowTest, ItFollowsEveryKindOfEditAtOnceAndStartsTheCycleAgain) {
  const EditCase cases[] = {
      {"converter",
       [](auto& h) { return h.UserSelect(res::kConverterList, PositionOfModel("DCM-2")); }},
      {"a line", [](auto& h) { return h.UserSelect(res::LineList(2), 5); }},
      {"screen count", [](auto& h) { return h.UserStepSpin(res::kScreensSpin, -2); }},
      {"line mode", [](auto& h) { return h.UserClick(res::kLineModeCheck); }},
      {"time", [](auto& h) { return h.UserType(res::kTimeEdit, Text("7")); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new window, but the layout store is reset only around the whole test. The
    // checks therefore compare with this run's own layout and not with fixed values.
    ViewRun run(ports, SettingsFile());
    run.view.Open();
    // Moves the mark off the first screen. Without this step the later check for mark 0 would pass
    // even if the edit did not restart the cycle.
    run.TimeIsUp();
    ASSERT_EQ(run.Marked(), 1);
    const PanelLayout before = run.dialog.ShownLayout();
    const int periodBefore = run.view.ScreenTimer().interval();

    ASSERT_TRUE(c.edit(run.harness));
    const PanelLayout after = run.dialog.ShownLayout();
    // An edit that left the layout as it was would let the face comparison below pass without the
    // view having followed anything.
    ASSERT_NE(after, before) << "the edit changed nothing";
    EXPECT_EQ(run.Drawn(), FaceOf(after));
    EXPECT_EQ(run.Marked(), 0) << "a new layout starts from screen 1";
    // The layout holds seconds and the timer milliseconds: a typed 7 gives an interval of 7000.
    EXPECT_EQ(run.view.ScreenTimer().interval(), after.time * 1000);
    // Other edits may leave the time alone, and then an unchanged interval is right. Where the
    // time did change, this shows that the timer really took a new period.
    if (after.time != before.time) {
      EXPECT_NE(run.view.ScreenTimer().interval(), periodBefore);
    }
  }
}

TEST_F(PanelViewWindowTest, ItShowsWhatAReadBroughtFromThePanel) {
  auto line = ports.Add("/dev/ttyS0");
  // The reply is queued as soon as the dialog writes its request, so it is there when the dialog
  // comes to read the line.
  line->onWrite = [](testing::FakeLine& l, const Bytes&) { l.Queue(kBatteryReply); };
  ViewRun run(ports, SettingsFile());
  run.view.Open();
  const PanelFace before = run.Drawn();
  // Item 0 means no port, so item 1 is the one port added above. The selection is set from code,
  // and the dialog's handler is then called directly.
  run.harness.window().SetCurSel(res::kPortList, 1);
  run.dialog.OnSelchangePort();

  // A true result means only that the button was enabled and clicked. Whether the exchange worked
  // is judged from the layout afterwards.
  ASSERT_TRUE(run.harness.UserClick(res::kReadButton));
  const PanelLayout read = run.dialog.ShownLayout();
  EXPECT_TRUE(IsBatteryConverter(read.converter)) << "the read was applied";
  EXPECT_EQ(run.Drawn(), FaceOf(read));
  EXPECT_NE(run.Drawn(), before);
}

TEST_F(PanelViewWindowTest, TheMarkMovesOnAtEveryIndicationTimeAndComesBackToTheFirst) {
  ViewRun run(ports, SettingsFile());
  ASSERT_TRUE(run.harness.UserType(res::kScreensEdit, Text("3")));
  ASSERT_TRUE(run.harness.UserType(res::kTimeEdit, Text("4")));
  run.view.Open();
  EXPECT_TRUE(run.view.ScreenTimer().isActive());
  EXPECT_EQ(run.view.ScreenTimer().interval(), 4000);
  std::vector<int> marked = {run.Marked()};
  // Marks count from 0, so three screens give 0, 1, 2 and then 0 again. The fourth tick shows that
  // the cycle goes on after wrapping round.
  for (int tick = 0; tick < 4; ++tick) {
    run.TimeIsUp();
    marked.push_back(run.Marked());
  }
  EXPECT_EQ(marked, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(PanelViewWindowTest, AClickOnAScreenShowsItInTheDialogAsItsButtonDoes) {
  ViewRun run(ports, SettingsFile());
  ASSERT_TRUE(run.harness.UserType(res::kScreensEdit, Text("4")));
  ASSERT_TRUE(run.harness.UserSelect(res::LineList(0), 3));  // on screen 1 only
  // Guards the last check of this test: if screen 3 already had item 3 on its first line, the list
  // would look the same whether or not the click changed the screen.
  ASSERT_NE(g_screenItems[2][0], 3);
  run.view.Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.view, kPatienceMs));
  // Index 3 is the last of the four screens. Waiting for its place to become valid makes sure the
  // face has been laid out before a click position is taken from it.
  ASSERT_TRUE(
      QTest::qWaitFor([&run] { return run.view.Face().ScreenPlace(3).isValid(); }, kPatienceMs));

  // Places count from 0, so index 2 is screen 3. The click goes through the view's callback to
  // ClickScreen, the path wired up in ViewRun.
  QTest::mouseClick(&run.view.Face(), Qt::LeftButton, {},
                    run.view.Face().ScreenPlace(2).center().toPoint());
  EXPECT_TRUE(run.harness.window().GetCheck(res::kScreen3));
  EXPECT_FALSE(run.harness.window().GetCheck(res::kScreen1));
  EXPECT_EQ(run.harness.window().GetCurSel(res::LineList(0)), g_screenItems[2][0])
      << "the line lists show screen 3's lines, as after a click on \"Экран 3\"";
}

TEST_F(PanelViewWindowTest, TheSheetIsValidPngSvgAndPdf) {
  ViewRun run(ports, SettingsFile());
  ASSERT_TRUE(run.harness.UserType(res::kScreensEdit, Text("5")));
  run.view.Open();
  const QString png = dir.filePath(QStringLiteral("sheet.png"));
  const QString svg = dir.filePath(QStringLiteral("sheet.svg"));
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  ASSERT_TRUE(run.view.SaveImageTo(png));
  // The same call writes both image kinds, so the file name's ending is what tells them apart.
  ASSERT_TRUE(run.view.SaveImageTo(svg));
  ASSERT_TRUE(run.view.SavePdfTo(pdf));

  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), kSheetImageSize);

  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svgFile);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  int texts = 0;
  // atEnd() is also true after a parse error, so the loop stops on a broken file too. Only the
  // hasError() check below tells a complete document from a damaged one.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
      ++texts;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Five screens of eight lines make 40 texts, and the count must exceed that, so a sheet with the
  // lines but no facts fails.
  EXPECT_GT(texts, 5 * 8) << "every line of five screens, and the facts above them";

  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdfFile.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // The signature alone would pass for a file cut off after its header; the size floor rules out a
  // nearly empty one.
  EXPECT_GT(bytes.size(), 4000);
}

TEST_F(PanelViewWindowTest, AFailedSaveTellsTheUserWhere) {
  ViewRun run(ports, SettingsFile());
  std::vector<std::string> boxes;
  // Collects the text of each box in place of presenting it, so the test can count the boxes and
  // read them.
  run.view.presentBox = [&boxes](QWidget&, const UnicodeText& text, const Text&, BoxIcon) {
    boxes.push_back(text.utf8());
  };
  // The folder is never created, so the file cannot be opened for writing whatever the sheet
  // holds.
  const QString nowhere = dir.filePath(QStringLiteral("no such folder/sheet.png"));
  EXPECT_FALSE(run.view.SaveImageTo(nowhere));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("sheet.png"), std::string::npos) << boxes[0];
}

// Every export over an old file on a disk with no room left: the box says why, the old file stays
// whole and no new file is left beside it. Once there is room, the same export replaces it.
TEST_F(PanelViewWindowTest, AnExportOnAFullDiskSaysSoAndLeavesTheOldFileWhole) {
  testing::SmallFileSystem disk(512 * 1024);
  if (!disk.ok())
    GTEST_SKIP() << "a tmpfs of the test's own cannot be mounted here (it needs root)";
  ViewRun run(ports, SettingsFile());
  ASSERT_TRUE(run.harness.UserType(res::kScreensEdit, Text("5")));
  std::vector<std::string> boxes;
  run.view.presentBox = [&boxes](QWidget&, const UnicodeText& text, const Text&, BoxIcon) {
    boxes.push_back(text.utf8());
  };
  struct Export {
    const char* name;
    std::function<bool(const QString&)> save;
    QByteArray start;  // how the new file begins
  };
  const Export exports[] = {
      {"sheet.png", [&run](const QString& path) { return run.view.SaveImageTo(path); }, "\x89PNG"},
      {"sheet.svg", [&run](const QString& path) { return run.view.SaveImageTo(path); }, "<?xml"},
      {"sheet.pdf", [&run](const QString& path) { return run.view.SavePdfTo(path); }, "%PDF"},
  };
  const std::string old(20000, 'o');
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const auto path = disk.folder() / e.name;
    // The stream is a temporary, closed at the end of this statement. The old content is thus
    // fully written before the disk is filled.
    std::ofstream(path, std::ios::binary) << old;
    ASSERT_TRUE(disk.Fill());
    boxes.clear();

    EXPECT_FALSE(e.save(QString::fromStdString(path.string())));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path.string()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("На диске нет места."), std::string::npos) << boxes[0];
    // Comparing the whole content catches an export that truncates or partly overwrites the old
    // file before it runs out of room.
    EXPECT_EQ(testing::FileText(path.string()), old);
    // A temporary file left behind by the failed export would make this count 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.folder()), {}), 2)
        << "the old file and the filler, nothing new beside them";

    disk.Empty();
    boxes.clear();
    EXPECT_TRUE(e.save(QString::fromStdString(path.string())));
    EXPECT_TRUE(boxes.empty());
    // The old file is all 'o', which begins none of the three formats, so a matching start proves
    // the file was replaced.
    EXPECT_TRUE(QByteArray::fromStdString(testing::FileText(path.string())).startsWith(e.start));
    // Clears the folder for the next format, whose count must again come to two entries.
    std::filesystem::remove(path);
  }
}

TEST_F(PanelViewWindowTest, CtrlPOpensItBesideTheDialogAndClosesItFromItself) {
  ViewRun run(ports, SettingsFile());
  run.harness.PressKey(Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(run.view.isVisible());
  EXPECT_TRUE(run.MenuEntry()->isChecked());
  // Qt matches a window's shortcut only while that window is active, and activation may arrive
  // later, hence the wait before the key is sent to the view itself.
  run.view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.view, kPatienceMs));
  QTest::keyClick(&run.view, Qt::Key_P, Qt::ControlModifier);
  EXPECT_FALSE(run.view.isVisible());
  EXPECT_FALSE(run.MenuEntry()->isChecked());
}

TEST_F(PanelViewWindowTest, ItOpensAgainWhereItWasUnlessItWasClosed) {
  const QRect where(70, 600, 540, 195);  // below the dialog, which stands in the screen's middle
  // Both passes use one settings file, so the closed pass also shows that a newer state replaces
  // the stored "open".
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    {
      ViewRun first(ports, SettingsFile());
      first.view.Open();
      first.view.setGeometry(where);
      if (!open)
        first.view.close();
      // Called after the close as well, so a closed view still stores its place; the last check of
      // the pass relies on that.
      first.view.Remember();
    }
    ViewRun second(ports, SettingsFile());
    second.view.RestoreRemembered();
    EXPECT_EQ(second.view.isVisible(), open);
    EXPECT_EQ(second.MenuEntry()->isChecked(), open);
    // In the closed pass this is what first shows the window, and it must appear at the remembered
    // place and not at a default one.
    second.view.Open();
    EXPECT_EQ(second.view.geometry(), where);
  }
}

}  // namespace
}  // namespace tavik
