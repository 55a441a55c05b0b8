// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал обмена" on the real widgets beside the real dialog: the lines of real exchanges, in
// Russian, painted while the exchange still waits, the last thousand kept whether the window is
// open or not, saved as shown, cleared; Ctrl+L and the menu entry, with the dialog keeping the
// focus; and the window where the last run left it.
#include "gui/exchange_log_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "layout/layout_store.h"
#include "protocol/exchange_log.h"
#include "tests/gui/qt_harness.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"
#include "tests/support/panel_process.h"
#include "tests/support/pcapng_blocks.h"
#include "transports/serial/qt_serial_port.h"

namespace tavik {
namespace {

using testing::FakeLine;
using testing::Hex;

// Drives the exchange log window beside the real dialog: the dialog writes events and frames to
// its log, and the window turns them into the Russian lines the tests read back. LogRun is one
// start of the pair, and building two in turn on the same settings plays a restart. The ports are
// fakes that answer at once, except where a separate panel process answers late. Times differ from
// run to run, so lines are compared after Untimed or Shapes has taken them out. The layout store
// outlives a LogRun, so the fixture resets it before and after each test.
constexpr int kPatienceMs = 5000;  // only ever reached when something is broken
// Fifteen bytes, which the log must describe as a read reply with 10 bytes of data.
const Bytes kBatteryReply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");

// One run of the window with its log, on the ports and the settings given.
struct LogRun {
  explicit LogRun(PortProvider& ports, QSettings* settings = nullptr)
      : dialog({harness.qt(), ports, harness.qt().WaitClock(), "tavik"}),
        log(harness.qt().Dialog(), dialog.Log(), settings) {
    // Set before OnInitDialog, so that the dialog is already listening when its controls are
    // filled and used.
    harness.qt().SetEventSink(&dialog);
    // Message boxes are noted instead of shown, as a real one would wait for a click that no one
    // makes. The parent is kept too, to check which window the box belongs to.
    log.presentBox = [this](QWidget& parent, const UnicodeText& text, const Text&, BoxIcon) {
      boxes.push_back(text.utf8());
      boxParents.push_back(&parent);
    };
    dialog.OnInitDialog();
    // The pointer rests on the dialog, where the technician works.
    QCursor::setPos(Dialog().mapToGlobal(Dialog().rect().center()));
  }
  // The harness outlives the dialog, so it must let go of its pointer before the dialog is
  // destroyed.
  ~LogRun() { harness.qt().SetEventSink(nullptr); }

  QDialog& Dialog() { return harness.qt().Dialog(); }
  QAction* MenuEntry() {
    // Looked up by the text the user sees; a renamed or missing entry gives null, which the tests
    // check before using it.
    for (QAction* action : Dialog().actions()) {
      if (action->text() == QStringLiteral("Журнал обмена"))
        return action;
    }
    return nullptr;
  }
  QPushButton* Button(const QString& text) {
    for (QPushButton* button : log.findChildren<QPushButton*>()) {
      if (button->text() == text)
        return button;
    }
    return nullptr;
  }
  // Whether the dialog has kept the keyboard focus, once the window system has had its say.
  bool DialogKeepsTheFocus(QWidget* focused) {
    (void)QTest::qWaitForWindowExposed(&log, kPatienceMs);
    QTest::qWait(100);  // an activation the show brought about, and its return
    // The active window is not enough: the very widget that had the focus must still have it.
    return Dialog().isActiveWindow() && !log.isActiveWindow() &&
           QApplication::focusWidget() == focused;
  }

  // The order matters: the dialog is built on the harness and the window on the dialog's log, and
  // they are destroyed the other way round.
  testing::QtHarness harness;
  CTavikDlg dialog;
  ExchangeLogWindow log;
  std::vector<std::string> boxes;
  std::vector<QWidget*> boxParents;
};

class ExchangeLogWindowTest : public ::testing::Test {
 protected:
  ExchangeLogWindowTest() { ResetLayoutStore(); }
  // A failed ASSERT leaves a test early, so the reset stands here and not at the end of each test.
  ~ExchangeLogWindowTest() override { ResetLayoutStore(); }

  // A panel that answers every read at once.
  std::shared_ptr<FakeLine> AnsweringPanel() {
    auto line = ports.Add("/dev/ttyS0");
    // Whatever is written gets the same reply; the request's bytes are not looked at.
    line->onWrite = [](FakeLine& l, const Bytes&) { l.Queue(kBatteryReply); };
    return line;
  }
  static void ChooseFirstPort(LogRun& run) {
    // Item 0 stands for no port, so the first port is item 1. The handler is then called directly
    // to tell the dialog of the choice.
    run.harness.window().SetCurSel(res::kPortList, 1);
    run.dialog.OnSelchangePort();
  }

  testing::FakePorts ports;
  QTemporaryDir dir;
};

// A line without its time stamp, which no test can know.
QString Untimed(const QString& line) {
  static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
  // A stamp such as "09:30:01.123 " is 13 characters with its space. A line without one is marked
  // instead of passed through, so the comparison that follows fails.
  return stamp.match(line).hasMatch() ? line.mid(13) : QStringLiteral("(no time stamp) ") + line;
}

QStringList Untimed(const QStringList& lines) {
  QStringList untimed;
  for (const QString& line : lines)
    untimed.append(Untimed(line));
  return untimed;
}

// The lines without what changes from one exchange to the next: the time and how long a wait took.
QStringList Shapes(const QStringList& lines) {
  // Turns "ответ через 12 мс" into "ответ через N мс", so two reads that took different times
  // compare equal.
  static const QRegularExpression elapsed(QStringLiteral("\\d+ мс"));
  QStringList shapes;
  for (const QString& line : Untimed(lines))
    shapes.append(QString(line).replace(elapsed, QStringLiteral("N мс")));
  return shapes;
}

// An event of the log's, numbered, in each language: a line shows which one the window took.
TraceText NumberedEvent(int number) {
  return {"событие " + std::to_string(number), "event " + std::to_string(number)};
}

TEST_F(ExchangeLogWindowTest, EachReadLeavesItsFramesInTheLogWhetherTheWindowIsOpenOrNot) {
  auto line = AnsweringPanel();
  LogRun run(ports);
  ChooseFirstPort(run);

  ASSERT_TRUE(run.harness.UserClick(res::kReadButton));
  // Taken after the click, which may itself move the focus; opening the log must leave it on this
  // widget.
  QWidget* focused = QApplication::focusWidget();
  EXPECT_FALSE(run.log.isVisible()) << "a new line never opens the window";
  const QStringList closedRead = Untimed(run.log.Lines());
  // One read gives six lines, from the port's opening to its closing, with the window still
  // hidden.
  EXPECT_EQ(Shapes(run.log.Lines()),
            (QStringList{
                QStringLiteral("- порт /dev/ttyS0 открыт: 19200 бод 8E1, DTR вкл., RTS вкл."),
                QStringLiteral("> 80 6E 01 00 49 A9  запрос чтения"),
                QStringLiteral("< 80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E  ответ на чтение, "
                               "данные 10 байт"),
                QStringLiteral("- ответ через N мс"),
                QStringLiteral("- чтение завершено: макет загружен в окно"),
                QStringLiteral("- порт /dev/ttyS0 закрыт"),
            }))
      << closedRead.join(u'\n').toStdString();

  // Opened only now, so the lines gathered while it was hidden must appear in it.
  run.log.Open();
  ASSERT_TRUE(run.DialogKeepsTheFocus(focused));
  EXPECT_EQ(run.log.View().toPlainText(), run.log.Lines().join(u'\n')) << "as it shows";
  ASSERT_TRUE(run.harness.UserClick(res::kReadButton));
  focused = QApplication::focusWidget();
  const QStringList shapes = Shapes(run.log.Lines());
  EXPECT_EQ(shapes.size(), 2 * closedRead.size());
  // Twelve lines in all: the last six must repeat the first six, the times set aside.
  EXPECT_EQ(shapes.mid(closedRead.size()), shapes.first(closedRead.size()))
      << "the second read after the first";
  EXPECT_TRUE(run.DialogKeepsTheFocus(focused)) << "new lines never activate the window";
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_TRUE(run.harness.Messages().empty());
}

TEST_F(ExchangeLogWindowTest, ALineMadeWhileTheExchangeWaitsIsOnTheScreenBeforeTheReplyComes) {
  // The reply is held back so that the dialog is still waiting when the request's line should
  // reach the screen; a fake that answers at once would leave no such moment.
  PanelProcess panel{TAVIK_PANEL_PATH, {}, {"--late", "300"}};
  ASSERT_TRUE(panel.started()) << "tavik-panel did not start";
  QtPortProvider panelPort({panel.terminal()});
  LogRun run(panelPort);
  // The panel's terminal is picked as the last item, so the test does not depend on how many stand
  // before it.
  ASSERT_TRUE(
      run.harness.UserSelect(res::kPortList, run.harness.window().GetCount(res::kPortList) - 1));
  for (int i = 0; i < 100; ++i)  // more than the window has room for: the newest at the bottom
    run.dialog.Log().Event(NumberedEvent(i));
  run.log.Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.log, kPatienceMs));

  // What the log's last line was at each paint of its text inside a wait, when the line was in
  // sight.
  struct PaintWatch final : QObject {
    PaintWatch(QPlainTextEdit& view, WindowClock& clock) : view_(view), clock_(clock) {
      // QPlainTextEdit paints its text on its viewport, so the paint events have to be caught
      // there and not on the view.
      view.viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
      // Paints outside a wait are ignored: one made after the reply would show the request's line
      // as well and prove nothing.
      if (event->type() == QEvent::Paint && clock_.Waiting()) {
        const QTextBlock last = view_.document()->lastBlock();
        const QPoint bottom(1, view_.viewport()->height() - 1);
        // The text block at the lowest pixel row tells how far down the view reaches. If it comes
        // before the last block, the newest line is out of sight and the paint does not count.
        if (view_.cursorForPosition(bottom).blockNumber() >= last.blockNumber())
          paintedLast.push_back(Untimed(last.text()).toStdString());
      }
      // Letting the event through is what makes the view still paint itself; true would swallow
      // it.
      return false;
    }
    std::vector<std::string> paintedLast;
    QPlainTextEdit& view_;
    WindowClock& clock_;
  } watch(run.log.View(), run.harness.qt().WaitClock());

  ASSERT_TRUE(run.harness.UserClick(res::kReadButton));

  // Any paint during the wait will do, since further lines may be added and painted before the
  // click returns.
  EXPECT_NE(std::find(watch.paintedLast.begin(), watch.paintedLast.end(),
                      "> 80 6E 01 00 49 A9  запрос чтения"),
            watch.paintedLast.end())
      << "the request, painted before its late reply";
  const QStringList lines = Untimed(run.log.Lines());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("< 80 6E")) &&
           line.contains(QStringLiteral("ответ на чтение"));
  })) << "and the reply after it";
  EXPECT_TRUE(run.harness.Messages().empty());
}

// A port's path may carry an escape, a bell or a right-to-left override, which would reorder the
// rest of its line: each is written out, as in the tool's trace.
TEST_F(ExchangeLogWindowTest, ControlsFromOutsideAreWrittenOutAsInTheToolsTrace) {
  LogRun run(ports);
  // The literal is split before "el" because a hex escape takes every hex digit after it, and the
  // "e" would become part of \xae. The three bytes e2 80 ae are U+202E, the right-to-left
  // override, in UTF-8.
  const std::string path =
      "/tmp/pa\x1b]0;X\an\xe2\x80\xae"
      "el";
  run.dialog.Log().Event(
      {"порт " + path + " открыт: 19200 бод 8E1", "open " + path + ": 19200 baud 8E1"});
  EXPECT_EQ(Untimed(run.log.Lines()).back(),
            QStringLiteral("- порт /tmp/pa\\x1b]0;X\\x07n\\u202eel открыт: 19200 бод 8E1"));
}

TEST_F(ExchangeLogWindowTest, TheLastThousandLinesAreKeptOpenOrClosed) {
  LogRun run(ports);
  // Five more than are kept, added while the window is closed: events 1 to 5 must go, which leaves
  // 6 to 1005.
  for (int i = 1; i <= 1005; ++i)
    run.dialog.Log().Event(NumberedEvent(i));
  QStringList lines = Untimed(run.log.Lines());
  ASSERT_EQ(lines.size(), ExchangeLogWindow::kKeptLines);
  EXPECT_EQ(lines.front(), QStringLiteral("- событие 6"));
  EXPECT_EQ(lines.back(), QStringLiteral("- событие 1005"));

  run.log.Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.log, kPatienceMs));
  QScrollBar* bar = run.log.View().verticalScrollBar();
  // Without a scroll range, value and maximum would both be 0 and the next check would pass on its
  // own.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum()) << "opened at the newest line";
  // With the window open, five more push out events 6 to 10.
  for (int i = 1006; i <= 1010; ++i)
    run.dialog.Log().Event(NumberedEvent(i));
  lines = Untimed(run.log.Lines());
  ASSERT_EQ(lines.size(), ExchangeLogWindow::kKeptLines);
  EXPECT_EQ(lines.front(), QStringLiteral("- событие 11"));
  EXPECT_EQ(lines.back(), QStringLiteral("- событие 1010"));
  // The view's own document must drop its oldest lines too, or it would grow past what the log
  // keeps.
  EXPECT_EQ(run.log.View().document()->blockCount(), ExchangeLogWindow::kKeptLines);
}

TEST_F(ExchangeLogWindowTest, TheViewFollowsNewLinesUnlessTheUserHasScrolledUp) {
  LogRun run(ports);
  run.log.Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.log, kPatienceMs));
  QScrollBar* bar = run.log.View().verticalScrollBar();
  for (int i = 0; i < 200; ++i)
    run.dialog.Log().Event(NumberedEvent(i));
  // The range must be real before the position at its end says anything about following.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum()) << "at the newest line";

  bar->setValue(10);  // the user reads an older line
  // The maximum must grow to show that the new lines did reach the view while it stayed put. With
  // 250 lines, far fewer than are kept, none is dropped at the top, so position 10 still means the
  // same line.
  const int maximumBefore = bar->maximum();
  for (int i = 200; i < 250; ++i)
    run.dialog.Log().Event(NumberedEvent(i));
  EXPECT_GT(bar->maximum(), maximumBefore);
  EXPECT_EQ(bar->value(), 10) << "the line being read stays put";

  // Reaching the bottom again is enough for the view to follow the next line.
  bar->setValue(bar->maximum());  // back at the bottom
  run.dialog.Log().Event(NumberedEvent(250));
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(10);  // scrolled up, and closed: opened again, it shows the newest line
  // Hidden while scrolled up, so the old position is still there to be overridden when the window
  // opens.
  run.log.hide();
  run.dialog.Log().Event(NumberedEvent(251));
  run.log.Open();
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ExchangeLogWindowTest, SaveWritesTheLinesShownAndAFailureSaysWhyAndKeepsThem) {
  // The window needs settings here to carry the folder of the last save over to the next offer.
  QSettings settings(dir.filePath(QStringLiteral("tavik.conf")), QSettings::IniFormat);
  LogRun run(ports, &settings);
  run.dialog.Log().Event({"порт открыт", "port opened"});
  run.dialog.Log().Sent(Hex("80 6E 01 00 49 A9"), {"запрос чтения", "read request"});
  run.dialog.Log().Event({"порт закрыт", "port closed"});
  const QStringList shown = run.log.Lines();
  ASSERT_EQ(Untimed(shown), (QStringList{QStringLiteral("- порт открыт"),
                                         QStringLiteral("> 80 6E 01 00 49 A9  запрос чтения"),
                                         QStringLiteral("- порт закрыт")}));
  run.log.Open();

  std::vector<QString> suggested;
  QString answer = dir.filePath(QStringLiteral("gone/panel.log"));
  run.log.chooseFileToSave = [&](QWidget& parent, const QString& offered) {
    EXPECT_EQ(&parent, &run.log);
    suggested.push_back(offered);
    return answer;
  };
  QPushButton* save = run.Button(QStringLiteral("Сохранить…"));
  ASSERT_NE(save, nullptr);

  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_EQ(run.boxes.size(), 1u) << "a folder that is not there";
  // The box must name the file, give the reason and say that the log is still in the window.
  EXPECT_NE(run.boxes[0].find(answer.toStdString()), std::string::npos) << run.boxes[0];
  EXPECT_NE(run.boxes[0].find("Нет такого файла или папки."), std::string::npos) << run.boxes[0];
  EXPECT_NE(run.boxes[0].find("Журнал остался в окне"), std::string::npos) << run.boxes[0];
  EXPECT_EQ(run.boxParents[0], &run.log);
  EXPECT_EQ(run.log.Lines(), shown);

  answer = dir.filePath(QStringLiteral("panel.log"));
  QTest::mouseClick(save, Qt::LeftButton);
  // Still the one box from the failed save: a save that works says nothing.
  EXPECT_EQ(run.boxes.size(), 1u);
  QFile file(answer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The join puts breaks between the lines, and the one added matches the line end after the last.
  EXPECT_EQ(QString::fromUtf8(file.readAll()), shown.join(u'\n') + u'\n');

  // A third save, made to see what is offered once a save has worked: the first two offers came
  // before that.
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_EQ(suggested.size(), 3u);
  const QRegularExpression name(
      QStringLiteral("/журнал обмена \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.log$"));
  EXPECT_TRUE(name.match(suggested[0]).hasMatch()) << suggested[0].toStdString();
  EXPECT_TRUE(suggested[2].startsWith(dir.path() + u'/')) << "in the folder saved to last";
  EXPECT_TRUE(name.match(suggested[2]).hasMatch()) << suggested[2].toStdString();
}

// Saved under a name ending in .pcapng, the log is a capture of the frames it shows, each on its
// port; once cleared, it captures what came after.
TEST_F(ExchangeLogWindowTest, SaveToAPcapngNameWritesTheFramesShownAsACapture) {
  LogRun run(ports);
  ExchangeLog& log = run.dialog.Log();
  // Saves under the given name, whose ending alone picks the format, and returns the bytes
  // written.
  const auto Saved = [&run, this](const char* name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(run.log.SaveTo(path));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // The length is given because the frame holds a zero byte, where a plain C string would end.
  const QByteArray request("\x80\x6E\x01\x00\x49\xA9", 6);
  const QByteArray reply("\x80\x6E\x0A\x02\x05\x00\x03\x00\x00\x00\x01\x00\x02\xC9\x3E", 15);
  // No exchange is run here; this call tells the log which port the frames belong to, and the
  // capture must name it.
  log.PortOpened("/dev/ttyS7");
  log.Event({"порт открыт", "port opened"});
  log.Sent(Hex("80 6E 01 00 49 A9"), {"запрос чтения", "read request"});
  log.Received(kBatteryReply, {"ответ на чтение", "read reply"});
  const QByteArray first = Saved("read.PCAPNG");
  EXPECT_TRUE(first.startsWith(QByteArray("\x0A\x0D\x0D\x0A", 4))) << "a pcapng section";
  EXPECT_TRUE(first.contains(request));
  EXPECT_TRUE(first.contains(reply));
  EXPECT_TRUE(first.contains("on /dev/ttyS7"));
  // Three lines are shown but only two are frames: the event makes no packet.
  EXPECT_EQ(testing::PcapngPackets(first.toStdString()), 2) << "two packets";

  // The frames must go together with the lines: the request sent next is then the only packet, and
  // the earlier reply must not turn up.
  run.log.Clear();
  log.Sent(Hex("80 6E 01 00 49 A9"), {"запрос чтения", "read request"});
  const QByteArray second = Saved("again.pcapng");
  EXPECT_TRUE(second.contains(request));
  EXPECT_FALSE(second.contains(reply)) << "what was cleared is gone from the capture too";
  EXPECT_EQ(testing::PcapngPackets(second.toStdString()), 1);
  EXPECT_EQ(QString::fromUtf8(Saved("again.log")).count(u'\n'), 1) << "a .log name is the log";
}

TEST_F(ExchangeLogWindowTest, ClearEmptiesTheLogAndTheNextLinesStartIt) {
  LogRun run(ports);
  run.dialog.Log().Event(NumberedEvent(1));
  run.log.Open();
  QPushButton* clear = run.Button(QStringLiteral("Очистить"));
  ASSERT_NE(clear, nullptr);
  // Clicked as the user would, which checks the button's wiring as well as the clearing.
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_TRUE(run.log.Lines().isEmpty());
  EXPECT_TRUE(run.log.View().toPlainText().isEmpty());
  run.dialog.Log().Event(NumberedEvent(2));
  EXPECT_EQ(Untimed(run.log.Lines()), QStringList{QStringLiteral("- событие 2")});
}

TEST_F(ExchangeLogWindowTest, CtrlLAndTheMenuEntryOpenAndCloseItAndTheDialogKeepsTheFocus) {
  LogRun run(ports);
  QAction* entry = run.MenuEntry();
  ASSERT_NE(entry, nullptr) << "on the dialog's context menu";
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_EQ(run.Dialog().contextMenuPolicy(), Qt::ActionsContextMenu);
  // Puts the focus on a known control, so there is one definite widget to compare with after each
  // opening and closing.
  run.harness.qt().SetFocus(res::kConverterList);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);

  // Both ways are toggles: each is used twice, once to open the window and once to close it, and
  // the entry's check mark has to follow either way.
  const struct {
    const char* name;
    std::function<void()> act;
  } ways[] = {
      {"Ctrl+L", [&] { run.harness.PressKey(Qt::Key_L, Qt::ControlModifier); }},
      {"the menu entry", [&] { entry->trigger(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.act();
    EXPECT_TRUE(run.log.isVisible());
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(run.DialogKeepsTheFocus(focused));
    // The frame counts too, so neither the title bar nor an edge may hang off the screen.
    EXPECT_TRUE(run.Dialog().screen()->availableGeometry().contains(run.log.frameGeometry()))
        << "whole on the dialog's screen";

    way.act();
    EXPECT_FALSE(run.log.isVisible());
    EXPECT_FALSE(entry->isChecked());
    EXPECT_TRUE(run.Dialog().isActiveWindow());
  }

  // A click on it makes it the active window, and Ctrl+L there closes it.
  run.harness.PressKey(Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&run.log, kPatienceMs));
  QCursor::setPos(run.log.mapToGlobal(run.log.rect().center()));
  QTest::mouseClick(run.log.View().viewport(), Qt::LeftButton);
  run.log.activateWindow();  // the window manager's part of the click
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.log, kPatienceMs));
  // Activation caused by merely showing the window is handed back to the dialog, so the same delay
  // passes here to prove that a user's own is not.
  QTest::qWait(100);
  EXPECT_TRUE(run.log.isActiveWindow()) << "the user's activation stays";
  QWidget* inLog = QApplication::focusWidget();
  ASSERT_NE(inLog, nullptr);
  ASSERT_EQ(inLog->window(), &run.log);
  // Sent to the widget focused inside the log, so the shortcut must work in that window and not
  // just in the dialog.
  QTest::keyClick(inLog, Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(run.log.isVisible());
  EXPECT_FALSE(entry->isChecked());

  // Closed with the window's close box: the entry follows.
  entry->trigger();
  ASSERT_TRUE(run.log.isVisible());
  run.log.close();
  EXPECT_FALSE(entry->isChecked());
}

// What the first run leaves behind, and whether the second must put the window back at that very
// place.
struct RememberedCase {
  const char* name;
  bool open;
  QRect geometry;
  bool restoredThere;
};

TEST_F(ExchangeLogWindowTest, ItOpensAgainWhereItWasUnlessNoScreenShowsThatPlace) {
  // The first two end at y 200 and 185 and are clear of the dialog. The third lies wholly left of
  // x 0, and the last is on the screen but covers the dialog, so neither may be used again.
  const RememberedCase cases[] = {
      // Above the dialog, which stands in the middle of the screen.
      {"open", true, QRect(60, 10, 500, 190), true},
      {"closed", false, QRect(80, 5, 520, 180), true},
      {"open, where no screen is now", true, QRect(-4000, 70, 500, 300), false},
      {"open, over the dialog", true, QRect(60, 70, 500, 300), false},
  };
  for (const RememberedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file serves each case in turn, so the first run has to overwrite what the previous
    // case left.
    QSettings settings(dir.filePath(QStringLiteral("tavik.conf")), QSettings::IniFormat);
    {
      LogRun first(ports, &settings);
      first.log.Open();
      first.log.setGeometry(c.geometry);
      // Closed before the state is kept: its place must be remembered even though it is not
      // showing.
      if (!c.open)
        first.log.close();
      // Called while the window still exists; the block's end then destroys the whole first run
      // before the second reads the settings.
      first.log.Remember();
    }
    LogRun second(ports, &settings);
    // Taken before the restore, which may show the window and must not move the focus.
    QWidget* focused = QApplication::focusWidget();
    second.log.RestoreRemembered();
    EXPECT_EQ(second.log.isVisible(), c.open);
    EXPECT_EQ(second.MenuEntry()->isChecked(), c.open);
    if (c.open) {
      EXPECT_TRUE(second.DialogKeepsTheFocus(focused));
    }
    // A window remembered as closed has to be shown before its place can be compared.
    second.log.Open();
    if (c.restoredThere) {
      EXPECT_EQ(second.log.geometry(), c.geometry);
    } else {
      EXPECT_NE(second.log.geometry(), c.geometry);
      // When the old place is refused, the new one must leave the dialog uncovered and lie whole
      // on a screen.
      EXPECT_FALSE(second.log.frameGeometry().intersects(second.Dialog().frameGeometry()));
      EXPECT_TRUE(second.log.screen()->geometry().contains(second.log.frameGeometry()));
    }
  }
}

}  // namespace
}  // namespace tavik
