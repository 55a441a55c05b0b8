// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog on the real Qt window: its start-up state, Enter and Escape, the event table
// reached from real widget events, and the program's command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "files/layout_file.h"
#include "gui/dialog_units.h"
#include "layout/catalogue.h"
#include "layout/layout_store.h"
#include "programs/window/tavik_app.h"
#include "tests/gui/qt_harness.h"
#include "tests/gui/qt_window_facts.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/tool_process.h"

namespace tavik {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::QtHarness;

using Note = std::pair<ControlId, Notification>;

// Passes every event on to the dialog and remembers the control notifications.
class Recorder final : public WindowEvents {
 public:
  // Stands between the window and the dialog as the window's event sink. The dialog must outlive
  // it, as only a reference is kept.
  explicit Recorder(CTavikDlg& dialog) : dialog_(dialog) {}
  void OnNotify(ControlId control, Notification code) override {
    // Noted before the dialog handles it, so notifications raised from inside a handler come after
    // the one that caused them.
    notes.emplace_back(control, code);
    dialog_.OnNotify(control, code);
  }
  void OnTimerTick(int timer) override { dialog_.OnTimerTick(timer); }
  void OnOkCommand() override {
    ++oks;
    dialog_.OnOkCommand();
  }
  void OnCancelCommand() override { dialog_.OnCancelCommand(); }

  std::vector<Note> notes;
  int oks = 0;

 private:
  CTavikDlg& dialog_;
};

class MainDialog : public ::testing::Test {
 protected:
  // The recorder is made the sink before OnInitDialog, so the dialog's start already runs through
  // it. What the start reported is then dropped, which leaves a test with only the events it
  // causes itself.
  MainDialog() {
    ResetLayoutStore();
    ports_.Add("/dev/ttyS0");
    window().SetEventSink(&recorder_);
    dialog_.OnInitDialog();
    recorder_.notes.clear();
  }
  // Members are destroyed in reverse order, so the recorder goes before the window. Detaching it
  // first keeps the window from reporting to an object that no longer exists.
  ~MainDialog() override { window().SetEventSink(nullptr); }

  QtWindow& window() { return harness_.qt(); }
  template <typename W>
  W* widget(ControlId id) {
    // qobject_cast gives null when the control is another kind of widget, so W has to match the
    // control's real class.
    return qobject_cast<W*>(window().Widget(id));
  }

  QtHarness harness_;
  testing::FakePorts ports_;
  testing::FakeClock clock_;
  // The dialog comes after the window, ports and clock it uses, and the recorder after the dialog
  // it refers to. Keep this order when adding members.
  CTavikDlg dialog_{{harness_.qt(), ports_, clock_, "tavik"}};
  Recorder recorder_{dialog_};
};

// --- Start-up ---------------------------------------------------------------------------------

TEST_F(MainDialog, StartsWithTheDocumentedValuesAndTheFocusOnThePortList) {
  auto* port = widget<QComboBox>(res::kPortList);
  EXPECT_EQ(port->currentIndex(), 0);
  EXPECT_EQ(port->currentText(), QStringLiteral("НЕТ"));
  auto* converter = widget<QComboBox>(res::kConverterList);
  EXPECT_EQ(converter->count(), 6);
  EXPECT_EQ(converter->currentText(), QStringLiteral("KR4xx"));

  // Walks through all the screen buttons, so it also fails if a second one is checked beside the
  // first.
  for (ControlId radio : res::kScreenRadios) {
    EXPECT_EQ(widget<QPushButton>(radio)->isChecked(), radio == res::kScreen1) << radio;
  }
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "1");
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "5");
  EXPECT_FALSE(widget<QCheckBox>(res::kLineModeCheck)->isChecked());
  EXPECT_EQ(widget<QPushButton>(res::kTestButton)->text(), QStringLiteral("Старт тест"));

  // The window's own idea of the focus and Qt's are checked separately, since the first could be
  // right while the keys went to another widget.
  EXPECT_EQ(window().GetFocus(), res::kPortList);
  EXPECT_EQ(QApplication::focusWidget(), port) << "the real keyboard focus";
  EXPECT_TRUE(testing::ShowsIcon(window(), res::kMainIcon));
  EXPECT_FALSE(window().Dialog().windowIcon().isNull());
  EXPECT_THAT(harness_.Messages(), IsEmpty());
}

// --- Enter ------------------------------------------------------------------------------------

struct EnterCase {
  const char* what;
  const char* time;
  const char* screens;
  std::string message;  // empty: none
  ControlId focus;      // 0: where it was
  // What the dialog's members hold after Enter. A member still at its starting value shows that
  // the exchange stopped before reaching it.
  int timeAfter, screensAfter, lines3After;
};

TEST_F(MainDialog, EnterSavesAndValidatesButNeverCloses) {
  // The exchange runs through time, screen count and check box and stops at the first refusal.
  // Members start at 1, 5 and 0, and the box is ticked in every row. An empty time gives no
  // number, so all three stay. A count of 7 is stored and then refused, which gives 7, 7 and 0. A
  // time of 0 is also stored first, which gives 0, 5 and 0.
  const EnterCase cases[] = {
      {"valid values are taken", "7", "3", "", 0, 7, 3, 1},
      {"an empty time stops before the screen count and the check box", "", "3",
       std::string("Введите целое число."_cp), res::kTimeEdit, 1, 5, 0},
      {"a screen count of 7 is kept though refused", "7", "7",
       std::string("Введите целое число от 1 до 5."_cp), res::kScreensEdit, 7, 7, 0},
      {"a time of 0", "0", "3", std::string("Введите целое число от 1 до 60."_cp), res::kTimeEdit,
       0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one dialog, and a refused row leaves its bad value in a member, so the start
    // is set anew each time.
    dialog_.m_nTime = 1;
    dialog_.m_nScreens = 5;
    dialog_.m_bLines3 = 0;
    // With false the values go from the members to the controls, so the fields match the members
    // before the row's own input is filled in.
    ASSERT_TRUE(dialog_.UpdateData(false));
    const auto shown = harness_.Messages().size();

    {
      // The fields as a user left them; their own handlers are not what this is about.
      NotificationLock quiet(window());
      // The lock lasts until the closing brace, so the input goes in quietly while Enter is
      // pressed with notifications on again. A typed screen count would otherwise run
      // OnChangeScreens first.
      window().SetCheck(res::kLineModeCheck, true);
      window().SetWindowText(res::kScreensEdit, c.screens);
      window().SetWindowText(res::kTimeEdit, c.time);
    }
    // An edit field does not take Enter as a click, so the key becomes the OK command. For the
    // refused screen count this also shows that the focus really moves to the faulty field.
    window().SetFocus(res::kTimeEdit);
    harness_.UserPressEnter();

    const auto messages = harness_.Messages();
    if (c.message.empty()) {
      EXPECT_EQ(messages.size(), shown);
      EXPECT_EQ(window().GetFocus(), res::kTimeEdit);
    } else {
      // ASSERT, because back() on an empty list would be undefined. Exactly one new box also shows
      // that the exchange did not go on to complain about a second field.
      ASSERT_EQ(messages.size(), shown + 1);
      EXPECT_EQ(messages.back().text, c.message);
      EXPECT_EQ(messages.back().caption, "tavik") << "the application title";
      EXPECT_EQ(messages.back().icon, BoxIcon::kExclamation);
      EXPECT_EQ(window().GetFocus(), c.focus);
      // The whole text is selected so that the user's next typing replaces the refused value.
      EXPECT_TRUE(window().IsAllTextSelected(c.focus));
    }
    EXPECT_EQ(dialog_.m_nTime, c.timeAfter);
    EXPECT_EQ(dialog_.m_nScreens, c.screensAfter);
    EXPECT_EQ(dialog_.m_bLines3, c.lines3After);
    // Checked for the valid row as well as the refused ones: Enter must not close the window even
    // when nothing is wrong.
    EXPECT_FALSE(harness_.DialogEnded());
    EXPECT_TRUE(window().Dialog().isVisible());
  }
}

TEST_F(MainDialog, EnterOnAFocusedPushButtonClicksIt) {
  // A focused push button takes Enter for itself, so the key arrives as a click and the OK command
  // must not come as well.
  window().SetFocus(res::kWriteButton);
  harness_.UserPressEnter();
  EXPECT_EQ(recorder_.oks, 0) << "no OK command";
  EXPECT_THAT(recorder_.notes, ElementsAre(Note{res::kWriteButton, Notification::kClicked}));

  window().SetFocus(res::kConverterList);  // not a push button
  harness_.UserPressEnter();
  // The counter was 0 after the first press, so this 1 belongs to the list alone.
  EXPECT_EQ(recorder_.oks, 1);
}

// --- Escape and the close box -----------------------------------------------------------------

TEST_F(MainDialog, EscapeEndsTheDialog) {
  // This fixture attaches no layout files to the dialog, so no question about unsaved changes can
  // come between the key and the end.
  harness_.UserPressEscape();
  EXPECT_TRUE(harness_.DialogEnded());
  EXPECT_FALSE(window().Dialog().isVisible());
}

TEST_F(MainDialog, TheCloseBoxEndsTheDialog) {
  // close() returns true only if the widget accepted the close event. That the dialog has ended is
  // a separate matter and is checked on the next line.
  EXPECT_TRUE(window().Dialog().close());
  EXPECT_TRUE(harness_.DialogEnded());
  EXPECT_FALSE(window().Dialog().isVisible());
}

// --- The screen count and the load exchange ---------------------------------------------------

TEST_F(MainDialog, SpinArrowsRunOnChangeScreensButALoadDoesNot) {
  const Note change{res::kScreensEdit, Notification::kChange};
  // Ties the notification to its handler first, so that the one recorded below can be read as one
  // run of OnChangeScreens, and none recorded as no run.
  ASSERT_EQ(CTavikDlg::HandlerFor(change.first, change.second), &CTavikDlg::OnChangeScreens);

  ASSERT_TRUE(harness_.UserStepSpin(res::kScreensSpin, -1));
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "4");
  // Exactly one notification for one step. The start value of 5 became 4, and the write to the
  // field was not reported a second time.
  EXPECT_THAT(recorder_.notes, ElementsAre(change));

  recorder_.notes.clear();
  // Moving a member to its field changes the text too, but it is not a user's edit. If it were
  // reported, the handler would run in the middle of the load and act on controls that are only
  // partly filled.
  dialog_.m_nScreens = 2;
  dialog_.UpdateData(false);
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "2");
  EXPECT_THAT(recorder_.notes, IsEmpty());
}

// --- The event table, reached from real widget events -----------------------------------------

struct Binding {
  ControlId control;
  Notification code;
  CTavikDlg::Handler handler;
};

TEST_F(MainDialog, EveryBoundControlEventReachesItsHandler) {
  using D = CTavikDlg;
  // Line lists are counted from 0 and the handler's template argument from 1, so LineList(0)
  // belongs to OnSelchangeLine<1>. The same control may appear twice with different codes, as the
  // port list does.
  const Binding table[] = {
      {res::kPortList, Notification::kSelChange, &D::OnSelchangePort},
      {res::kPortList, Notification::kDropDown, &D::OnDropdownPort},
      {res::kWriteButton, Notification::kClicked, &D::OnClickedWrite},
      {res::kReadButton, Notification::kClicked, &D::OnClickedRead},
      {res::kTestButton, Notification::kClicked, &D::OnClickedTest},
      {res::kScreen1, Notification::kClicked, &D::OnClickedScreen<1>},
      {res::kScreen2, Notification::kClicked, &D::OnClickedScreen<2>},
      {res::kScreen3, Notification::kClicked, &D::OnClickedScreen<3>},
      {res::kScreen4, Notification::kClicked, &D::OnClickedScreen<4>},
      {res::kScreen5, Notification::kClicked, &D::OnClickedScreen<5>},
      {res::LineList(0), Notification::kSelChange, &D::OnSelchangeLine<1>},
      {res::LineList(1), Notification::kSelChange, &D::OnSelchangeLine<2>},
      {res::LineList(2), Notification::kSelChange, &D::OnSelchangeLine<3>},
      {res::LineList(3), Notification::kSelChange, &D::OnSelchangeLine<4>},
      {res::LineList(4), Notification::kSelChange, &D::OnSelchangeLine<5>},
      {res::LineList(5), Notification::kSelChange, &D::OnSelchangeLine<6>},
      {res::LineList(6), Notification::kSelChange, &D::OnSelchangeLine<7>},
      {res::LineList(7), Notification::kSelChange, &D::OnSelchangeLine<8>},
      {res::kScreensEdit, Notification::kChange, &D::OnChangeScreens},
      {res::kConverterList, Notification::kSelChange, &D::OnSelchangeConverter},
      {res::kLineModeCheck, Notification::kClicked, &D::OnClickedLineMode},
  };
  // All rows act on one window, so a row can meet what earlier ones left behind, such as a
  // disabled control. Hence the enabling and the clearing of the notes before each action.
  for (const auto& b : table) {
    SCOPED_TRACE(b.control);
    // This checks the table alone. The rest of the loop checks the other half, that a real action
    // on the widget produces the code under which the table is searched.
    EXPECT_EQ(CTavikDlg::HandlerFor(b.control, b.code), b.handler);

    // The user acts on the real widget; the window reports exactly that event.
    if (!window().IsWindowEnabled(b.control))
      window().EnableWindow(b.control, true);
    recorder_.notes.clear();
    switch (b.code) {
      case Notification::kSelChange:
        // A list may be empty at this point, and then there would be no entry 0 to choose.
        if (window().GetCount(b.control) == 0)
          window().AddString(b.control, "x");
        ASSERT_TRUE(harness_.UserSelect(b.control, 0));
        break;
      case Notification::kClicked:
        ASSERT_TRUE(harness_.UserClick(b.control));
        break;
      case Notification::kChange:
        // The text must differ from what the field holds, or no change would be reported. The
        // count starts at 5, so 3 does.
        ASSERT_TRUE(harness_.UserType(b.control, "3"));
        break;
      case Notification::kDropDown:
        ASSERT_TRUE(harness_.UserDropDown(b.control));
        break;
    }
    // Choosing from a list opens it first: the drop-down comes before the selection change.
    EXPECT_NE(std::find(recorder_.notes.begin(), recorder_.notes.end(), Note{b.control, b.code}),
              recorder_.notes.end());
  }
}

TEST_F(MainDialog, RealWidgetEventsTakeEffectThroughTheirHandlers) {
  // A line chosen in a real list lands in the store, on the screen being edited.
  ASSERT_TRUE(harness_.UserSelect(res::LineList(2), 5));
  // Both arrays are indexed by screen and line from 0. Items hold the position in the list and
  // codes the value that belongs to it, so both have to follow a choice.
  EXPECT_EQ(g_screenItems[0][2], 5);
  EXPECT_EQ(g_screenCodes[0][2], CodeOfItem(5));
  ASSERT_TRUE(harness_.UserClick(res::kScreen2));
  ASSERT_TRUE(harness_.UserSelect(res::LineList(0), 7));
  EXPECT_EQ(g_screenItems[1][0], 7);
  // Entry 1 is what the line held from the start. A choice made on screen 2 must not reach it,
  // though both screens use the same list widget.
  EXPECT_EQ(g_screenItems[0][0], 1) << "screen 1 keeps its line";

  // A typed screen count enables the screen buttons up to it, and brings screen 1 back by the
  // click its button reports as it takes the focus.
  ASSERT_TRUE(harness_.UserType(res::kScreensEdit, "2"));
  EXPECT_TRUE(window().IsWindowEnabled(res::kScreen2));
  EXPECT_FALSE(window().IsWindowEnabled(res::kScreen3));
  EXPECT_FALSE(window().IsWindowEnabled(res::kScreen5));
  EXPECT_EQ(window().GetFocus(), res::kScreen1);
  // Screen 2 was being edited, so index 0 shows that the typed count moved the dialog back and did
  // not only enable and disable buttons.
  EXPECT_EQ(dialog_.m_nScreen, 0);

  // A port chosen in the real list becomes the port of the next exchange.
  ASSERT_TRUE(harness_.UserSelect(res::kPortList, 1));
  EXPECT_EQ(dialog_.m_strPort.utf8(), "/dev/ttyS0");
  EXPECT_THAT(harness_.Messages(), IsEmpty());
}

TEST_F(MainDialog, ControlsOutsideTheTableHaveNoHandler) {
  // The time has no handler of its own: its text is read when the dialog exchanges its data, as
  // the Enter test shows.
  EXPECT_EQ(CTavikDlg::HandlerFor(res::kTimeEdit, Notification::kChange), nullptr);
  EXPECT_EQ(CTavikDlg::HandlerFor(res::kConverterLabel, Notification::kClicked), nullptr);
  // The write button is in the table, but only for clicks. Control and code have to match
  // together.
  EXPECT_EQ(CTavikDlg::HandlerFor(res::kWriteButton, Notification::kSelChange), nullptr);
}

// --- The program ------------------------------------------------------------------------------

TEST(ApplicationTitleTest, IsTheProgramFileNameWithoutItsExtension) {
  // Only the last extension goes, so "tavik.v2.exe" keeps its ".v2", and a name without a dot
  // stays whole. The case of the name is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tavik", "tavik"},
      {"build/release/programs/tavik", "tavik"},
      {"C:/Tools/TAVIK.EXE", "TAVIK"},
      {"./tavik.v2.exe", "tavik.v2"},
  };
  for (const auto& [path, title] : cases) {
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
  }
}

struct ProgramRun {
  int code = -1;  // -1: it crashed or did not end
  QString out, err;
};

// Runs the built program with `arguments`, and with no display at all when `headless`.
ProgramRun RunProgram(const QStringList& arguments, bool headless = false) {
  // The process object is local, so a program still running after the time limit is killed when
  // this function returns.
  QProcess program;
  if (headless) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test program's main sets QT_QPA_PLATFORM to offscreen, and children inherit that. Left
    // in place it would give the program a display after all, so it is removed together with the
    // two real ones.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QLatin1String(variable));
    program.setProcessEnvironment(environment);
  }
  program.start(QStringLiteral(TAVIK_PROGRAM), arguments);
  // waitForFinished also returns false when the program could not be started. Such a run, a
  // timeout and a crash all give the default code of -1, which matches none of the exit codes
  // expected below.
  if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
    return {};
  return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
          QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(ProgramTest, ScreenshotRendersTheStartedWindowAndExits) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shot.png"));
  const auto run = RunProgram({QStringLiteral("--screenshot"), file, QStringLiteral("--port"),
                               QStringLiteral("/dev/pts/9")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  // A file that is missing or is no image gives a null QImage, whose size is 0 by 0, so the size
  // check below fails for it too.
  const QImage shot(file);
  // The window is laid out in dialog units, whose size in pixels depends on the font. The expected
  // size is worked out from the template's font at run time and not fixed in pixels, since fonts
  // differ between machines.
  const auto units = DialogBaseUnits::Of(DialogFont(res::MainDialogTemplate()));
  EXPECT_EQ(shot.size(), QSize(units.ToPixelsX(223), units.ToPixelsY(202)));
}

// The program as it runs: SIGTERM (the session ending), SIGINT and SIGHUP end it in order, then
// by the same signal, also while it asks whether to take back work kept at an earlier such end;
// that work stays kept.
TEST(ProgramTest, EachStopSignalEndsTheWindowInOrder) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  // Two states and three signals give six separate runs of the program. The trace names the one
  // that failed.
  for (const bool workKept : {false, true}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(::strsignal(signal)) + (workKept ? ", work kept" : ""));
      // A new folder for each run, so that nothing one run keeps can reach the next or the user's
      // own settings.
      QTemporaryDir config;
      const QString kept = config.filePath(QStringLiteral("tavik/recovery.json"));
      if (workKept) {
        ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("tavik")));
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FormatLayoutFile(PanelLayout{.converter = PositionOfModel("DCM-2"),
                                                .time = 3,
                                                .screens = 1,
                                                .lines = 3})
                       .c_str());
      }
      // The lambda refers to this string and does not copy it, so it is declared before the
      // process and outlives it.
      const std::string home = config.path().toStdString();
      testing::ToolProcess program({TAVIK_PROGRAM, "--port", pty.SlavePath()},
                                   [&home] { ::setenv("XDG_CONFIG_HOME", home.c_str(), 1); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // up, and asking if kept
      ::kill(program.pid(), signal);
      const auto end = program.Finish();
      // The program has to end by the signal itself and not with an exit code, so that whoever
      // started it can see why it stopped.
      EXPECT_EQ(end.signal, signal) << end.err;
      // This works in both directions. Kept work must survive the stop, and a run that had nothing
      // unsaved must not leave a recovery file behind.
      EXPECT_EQ(QFile::exists(kept), workKept);
    }
  }
}

// Help and version are answered before anything needs a display: where there is none at all.
TEST(ProgramTest, HelpAndVersionNeedNoDisplay) {
  // The second argument removes the display variables. Were a QApplication created before the
  // options are read, the run would fail here.
  const auto help = RunProgram({QStringLiteral("--help")}, true);
  EXPECT_EQ(help.code, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Composes the screens")))
      << help.out.toStdString();
  for (const char* option :
       {"Usage: tavik [OPTIONS]", "--port PATH", "--screenshot FILE", "-h,--help", "--version"}) {
    EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
  }
  for (const char* flag : {"--version", "-h"}) {
    const auto run = RunProgram({QLatin1String(flag)}, true);
    EXPECT_EQ(run.code, 0) << flag;
    // The exit code alone would not show a complaint about the missing display, so nothing at all
    // may appear on the error stream.
    EXPECT_TRUE(run.err.isEmpty()) << flag << run.err.toStdString();
  }
  EXPECT_EQ(RunProgram({QStringLiteral("--version")}, true).out,
            QStringLiteral("tavik " TAVIK_VERSION "\n"));
}

// Every failure is a message that names the program and says why, never a crash.
TEST(ProgramTest, RefusesWhatItCannotRunWithAMessage) {
  struct Case {
    const char* name;
    QStringList arguments;
    bool headless;
    int code;
    const char* says;
  };
  // In these rows 2 stands for a command line or layout that cannot be used, 1 for a missing
  // display or a screenshot that cannot be written, and 5 for a sheet that cannot be written.
  // Scripts can tell them apart, so a changed code is a changed interface.
  const Case cases[] = {
      {"unknown option", {QStringLiteral("--colour")}, false, 2, "--colour"},
      {"option without its value", {QStringLiteral("--port")}, false, 2, "--port"},
      {"no display", {}, true, 1, "no display"},
      {"screenshot nowhere",
       {QStringLiteral("--screenshot"), QStringLiteral("/nonexistent/dir/shot.png")},
       false,
       1,
       "cannot write /nonexistent/dir/shot.png"},
      // A sheet needs no display, and says why when it is not drawn.
      {"sheet of a layout that cannot be read",
       {QStringLiteral("--sheet"), QStringLiteral("/tmp/tavik-never.png"),
        QStringLiteral("--layout"), QStringLiteral("/nonexistent/layout.json")},
       true,
       2,
       "/nonexistent/layout.json: cannot be read"},
      {"sheet nowhere",
       {QStringLiteral("--sheet"), QStringLiteral("/nonexistent/dir/face.png"),
        QStringLiteral("--layout"), QStringLiteral(TAVIK_EXAMPLES_DIR "/pellan.json")},
       true,
       5,
       "/nonexistent/dir/face.png: "},
      {"layout without a sheet",
       {QStringLiteral("--layout"), QStringLiteral("x.json")},
       true,
       2,
       "--layout requires --sheet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProgram(c.arguments, c.headless);
    // Not fatal, so that with a wrong code the message is still looked for and both appear in the
    // report.
    EXPECT_EQ(run.code, c.code) << run.err.toStdString();
    // Qt may add notes of its own; the program's lines name it.
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    // Finds the first line that holds the expected words. Only that line has to begin with the
    // program's name, which leaves room for notes from Qt before or after it.
    const auto said = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
      return line.contains(QLatin1String(c.says));
    });
    // Has to stop the test when no line was found, because the next check reads through the
    // iterator.
    ASSERT_NE(said, lines.end()) << run.err.toStdString();
    EXPECT_TRUE(said->startsWith(QStringLiteral("tavik: "))) << said->toStdString();
  }
}

}  // namespace
}  // namespace tavik
