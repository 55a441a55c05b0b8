// SPDX-License-Identifier: GPL-3.0-or-later
// The real window while an exchange waits on its clock, against a panel on a fake port that
// answers late or never: the window repaints, the user's input is dropped and reaches no handler,
// the busy cursor shows, and a close ends the exchange and the dialog at once, whether a button
// or a key started it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialog/tavik_dlg.h"
#include "dialog_template/control_ids.h"
#include "gui/shortcuts.h"
#include "layout/layout_store.h"
#include "protocol/layout_exchange.h"
#include "tests/gui/qt_harness.h"
#include "tests/gui/qt_window_facts.h"
#include "tests/support/fake_port.h"
#include "tests/support/hex.h"

namespace tavik {
namespace {

using testing::FakeLine;
using testing::Hex;

const Bytes kBatteryReply = Hex("80 6E 0A 02 05 00 03 00 00 00 01 00 02 C9 3E");
constexpr int kLatePolls = 15;  // a late panel answers at this poll of each wait

// Passes every event on to the dialog, noting what came and whether it came inside a wait.
class Recorder final : public WindowEvents {
 public:
  Recorder(CTavikDlg& dialog, WindowClock& clock) : dialog_(dialog), clock_(clock) {}
  void OnNotify(ControlId control, Notification code) override {
    Note("notify " + std::to_string(control));
    dialog_.OnNotify(control, code);
  }
  void OnTimerTick(int timer) override {
    Note("tick");
    dialog_.OnTimerTick(timer);
  }
  void OnOkCommand() override {
    Note("ok");
    dialog_.OnOkCommand();
  }
  void OnCancelCommand() override {
    Note("cancel");
    dialog_.OnCancelCommand();
  }

  std::vector<std::string> events;
  bool anyInsideWait = false;

 private:
  void Note(const std::string& what) {
    events.push_back(what);
    anyInsideWait = anyInsideWait || clock_.Waiting();
  }
  CTavikDlg& dialog_;
  WindowClock& clock_;
};

class WindowWait : public ::testing::Test {
 protected:
  WindowWait() {
    ResetLayoutStore();
    window().SetEventSink(&recorder_);
    dialog_.OnInitDialog();
    window().SetCurSel(res::kPortList, 1);
    dialog_.OnSelchangePort();
    window().SetBoxPresenter([this](QWidget&, const UnicodeText& box, const Text&, BoxIcon) {
      const Text text = Utf8ToCp1251(box.utf8());
      boxes.push_back(text.substr(0, text.find('\n')));  // a second line may say why
      waitCursorOverBox.push_back(WaitCursorShown());
      if (onBox)
        onBox();
    });
  }
  ~WindowWait() override {
    window().SetEventSink(nullptr);
    ResetLayoutStore();
  }

  QtWindow& window() { return harness_.qt(); }
  QDialog& dialog() { return window().Dialog(); }
  static bool WaitCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  }
  // A late panel: each frame is answered at the kLatePolls-th poll after it; `atPoll` runs at
  // every poll with its number since the last frame.
  void AnswerLate(Bytes reply, std::function<void(int poll)> atPoll = {}) {
    auto polls = std::make_shared<int>(0);
    line->onWrite = [polls](FakeLine&, const Bytes&) { *polls = 0; };
    line->onPoll = [polls, reply, atPoll](FakeLine& l) {
      ++*polls;
      if (atPoll)
        atPoll(*polls);
      if (*polls == kLatePolls)
        l.Queue(reply);
    };
  }
  QPoint Centre(ControlId id) {
    QWidget* w = window().Widget(id);
    return w->mapTo(&dialog(), w->rect().center());
  }

  testing::QtHarness harness_;
  testing::FakePorts ports_;
  std::shared_ptr<FakeLine> line = ports_.Add("/dev/ttyS0");
  CTavikDlg dialog_{{harness_.qt(), ports_, harness_.qt().WaitClock(), "tavik"}};
  Recorder recorder_{dialog_, harness_.qt().WaitClock()};
  std::vector<Text> boxes;
  std::vector<bool> waitCursorOverBox;
  std::function<void()> onBox;
};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

TEST_F(WindowWait, ARepaintAskedForDuringTheWaitIsDoneBeforeItEnds) {
  for (const ControlId button : {res::kWriteButton, res::kReadButton}) {
    SCOPED_TRACE(button == res::kWriteButton ? "write" : "read");
    PaintCounter counter(window().Widget(res::kTestButton));
    int paintsAsked = -1, paintsAtReply = -1;
    AnswerLate(button == res::kWriteButton ? Hex("06") : kBatteryReply, [&](int poll) {
      if (poll == 3 && paintsAsked < 0) {
        paintsAsked = counter.paints;
        dialog().update();  // as when the window is uncovered
      }
      if (poll == kLatePolls && paintsAtReply < 0)
        paintsAtReply = counter.paints;
    });
    ASSERT_TRUE(harness_.UserClick(button));
    EXPECT_GT(paintsAtReply, paintsAsked);
  }
  EXPECT_FALSE(recorder_.anyInsideWait);
}

TEST_F(WindowWait, ClicksKeysWheelAndTicksDuringTheWaitAreDroppedNotReplayed) {
  QWindow* shell = dialog().windowHandle();
  ASSERT_NE(shell, nullptr);
  window().SetFocus(res::kConverterList);  // keys and the wheel would change the converter
  const QPoint converter = Centre(res::kConverterList);
  const auto userActs = [&] {
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape})
      QTest::keyClick(shell, key);
    QWheelEvent wheel(converter, shell->mapToGlobal(converter), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shell, &wheel);
    QTest::mouseClick(shell, Qt::LeftButton, Qt::NoModifier, Centre(res::kReadButton));
    QTest::mouseClick(shell, Qt::LeftButton, Qt::NoModifier, Centre(res::kWriteButton));
    window().SetTimer(res::kTestTimer, 1);  // ticks as often as it can through the wait
  };
  AnswerLate(Hex("06"), [&](int poll) {
    // The user acts while the exchange pauses between its polls, as the window runs then.
    if (poll == 3 && line->writes.size() == 1)
      QTimer::singleShot(0, &dialog(), userActs);
  });
  onBox = [this] { window().KillTimer(res::kTestTimer); };
  recorder_.events.clear();

  qobject_cast<QPushButton*>(window().Widget(res::kWriteButton))->click();
  QTest::qWait(200);  // anything kept back would act now

  EXPECT_EQ(recorder_.events, std::vector<std::string>{"notify 1002"});  // the click on "Запись"
  EXPECT_EQ(boxes, std::vector<Text>{Text("Запись прошла успешно"_cp)});
  EXPECT_EQ(line->writes.size(), 2u);  // names and units, and nothing after them
  EXPECT_EQ(window().GetCurSel(res::kConverterList), 0);
  EXPECT_EQ(std::count(recorder_.events.begin(), recorder_.events.end(), "tick"), 0);
  EXPECT_FALSE(harness_.DialogEnded());
}

TEST_F(WindowWait, AnExchangeDropsTheUsersInputButATestTicksPauseKeepsItForAfter) {
  // Asked from inside each pause, where the window runs its events.
  std::vector<bool> dropping;
  const auto note = [&] {
    QTimer::singleShot(0, &dialog(),
                       [&] { dropping.push_back(window().WaitClock().DroppingInput()); });
  };
  AnswerLate(Hex("06"), [&](int poll) {
    if (poll == 1)
      note();
  });
  ASSERT_TRUE(harness_.UserClick(res::kWriteButton));
  ASSERT_EQ(dropping, (std::vector<bool>{true, true}));  // the names and the units wait

  // A click on "Стоп тест" made while a tick pauses must not be lost.
  line->onWrite = [&](FakeLine&, const Bytes&) { note(); };
  ASSERT_TRUE(harness_.UserClick(res::kTestButton));
  ASSERT_TRUE(harness_.AwaitTimerTick(res::kTestTimer));
  ASSERT_TRUE(harness_.UserClick(res::kTestButton));
  EXPECT_EQ(dropping, (std::vector<bool>{true, true, false}));
}

struct CloseCase {
  const char* name;
  ControlId button;
  bool byShortcut = false;  // Ctrl+Shift+W rather than a click on the button
};

TEST_F(WindowWait, ACloseDuringTheWaitEndsTheDialogWithoutABoxAndLetsGoOfThePort) {
  for (const CloseCase c :
       {CloseCase{"write", res::kWriteButton}, CloseCase{"read", res::kReadButton},
        CloseCase{"display test tick", res::kTestButton},
        CloseCase{"write and check", res::kWriteButton, true}}) {
    SCOPED_TRACE(c.name);
    testing::QtHarness harness;
    testing::FakePorts ports;
    auto silent = ports.Add("/dev/ttyS0");
    QtWindow& shown = harness.qt();
    CTavikDlg dialog({shown, ports, shown.WaitClock(), "tavik"});
    shown.SetEventSink(&dialog);
    const WindowShortcuts shortcuts(shown, dialog);
    dialog.OnInitDialog();
    shown.SetCurSel(res::kPortList, 1);
    dialog.OnSelchangePort();
    // The window manager asks the window to close as soon as the first frame is out.
    silent->onWrite = [&shown](FakeLine&, const Bytes&) {
      QTimer::singleShot(0, &shown.Dialog(), [&shown] { shown.Dialog().windowHandle()->close(); });
    };

    if (c.byShortcut) {
      harness.PressKey(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      ASSERT_TRUE(harness.UserClick(c.button));
    }
    if (c.button == res::kTestButton) {
      ASSERT_TRUE(harness.AwaitTimerTick(res::kTestTimer));
    }

    EXPECT_TRUE(harness.DialogEnded());
    EXPECT_FALSE(shown.Dialog().isVisible());
    EXPECT_TRUE(harness.Messages().empty());
    EXPECT_EQ(silent->writes.size(), 1u);
    EXPECT_LT(silent->polls, 20) << "the wait went on after the close";
    EXPECT_FALSE(silent->open);
    EXPECT_EQ(silent->closes, 1);
    EXPECT_FALSE(testing::IsTimerRunning(shown, res::kTestTimer));
    shown.SetEventSink(nullptr);
  }
  ResetLayoutStore();
}

struct CursorCase {
  const char* name;
  ControlId button;
  bool answers;
  bool refused;
  std::string box;  // empty: none
};

TEST_F(WindowWait, TheBusyCursorShowsThroughTheWaitAndIsGoneAtTheBoxAndAfter) {
  const CursorCase cases[] = {
      {"write done", res::kWriteButton, true, false, std::string("Запись прошла успешно"_cp)},
      {"write, no reply", res::kWriteButton, false, false, std::string("Нет ответа"_cp)},
      {"read done", res::kReadButton, true, false, ""},
      {"read, no reply", res::kReadButton, false, false, std::string("Нет ответа"_cp)},
      {"port held elsewhere", res::kWriteButton, false, true,
       std::string("Ошибка открытия порта"_cp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    waitCursorOverBox.clear();
    std::vector<bool> shownWhileWaiting;
    AnswerLate(c.button == res::kWriteButton ? Hex("06") : kBatteryReply, [&](int poll) {
      shownWhileWaiting.push_back(WaitCursorShown());
      if (!c.answers && poll == 3)
        line->failed = true;  // the device is gone: no reply
    });
    line->failed = false;
    if (c.refused)
      ports_.Refuse("/dev/ttyS0");
    window().SetCurSel(res::kPortList, 1);
    dialog_.OnSelchangePort();

    ASSERT_TRUE(harness_.UserClick(c.button));

    EXPECT_EQ(boxes, c.box.empty() ? std::vector<Text>{} : std::vector<Text>{c.box});
    EXPECT_EQ(waitCursorOverBox, std::vector<bool>(boxes.size(), false));
    EXPECT_EQ(shownWhileWaiting.empty(), c.refused);
    EXPECT_EQ(shownWhileWaiting, std::vector<bool>(shownWhileWaiting.size(), true));
    EXPECT_FALSE(WaitCursorShown());
  }
}

}  // namespace
}  // namespace tavik
