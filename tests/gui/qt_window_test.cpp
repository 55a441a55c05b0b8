// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt window must do beyond the shared window contract: the template's layout on real
// widgets, the keyboard as the dialog manager handles it, the real message box and the modal run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_template/control_ids.h"
#include "dialog_template/dialog_template.h"
#include "gui/dialog_units.h"
#include "gui/drop_down_combo.h"
#include "gui/qt_text.h"
#include "gui/qt_window.h"
#include "gui/spin_arrows.h"
#include "tests/gui/qt_harness.h"
#include "tests/gui/qt_window_facts.h"

namespace tavik {
namespace {

using res::ControlKind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::QtHarness;

// Every notification and command the window delivers, as readable lines.
class Events final : public WindowEvents {
 public:
  // A line is the code's word and the control's number, such as "clicked 1012". A code other than
  // the three named here is logged as "change".
  void OnNotify(ControlId control, Notification code) override {
    const char* name = code == Notification::kClicked     ? "clicked "
                       : code == Notification::kSelChange ? "selchange "
                       : code == Notification::kDropDown  ? "dropdown "
                                                          : "change ";
    lines.push_back(name + std::to_string(control));
  }
  void OnTimerTick(int timer) override { lines.push_back("tick " + std::to_string(timer)); }
  void OnOkCommand() override { lines.push_back("ok"); }
  void OnCancelCommand() override { lines.push_back("cancel"); }
  // Hands over the lines and leaves the log empty, so the next check sees only what came after
  // this one. Tests also call it just to drop the events of their own preparation.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;
};

// Each test gets its own window and its own log. The log is attached in the constructor's body,
// after the harness has shown the window, so events from the showing are not in it.
class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() { window().SetEventSink(&events_); }
  // The log is declared after the harness and so is destroyed before it. Detaching it here keeps
  // the window, as it is torn down, from calling a sink that no longer exists.
  ~QtWindowTest() override { window().SetEventSink(nullptr); }

  QtWindow& window() { return harness_.qt(); }
  QWidget* widget(ControlId id) { return window().Widget(id); }

  QtHarness harness_;
  Events events_;
};

const res::DialogTemplate& Template() {
  return res::MainDialogTemplate();
}

DialogBaseUnits Units() {
  return DialogBaseUnits::Of(DialogFont(Template()));
}

// --- Layout -----------------------------------------------------------------------------------

TEST_F(QtWindowTest, WindowHasTheTemplatesCaptionAndAFixedSizeInDialogUnits) {
  QDialog& dialog = window().Dialog();
  const auto units = Units();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Maruna 4"));
  EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(223), units.ToPixelsY(202)));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "cannot be resized";
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(DialogBaseUnitsTest, FollowTheDialogFontAndRoundLikeTheDialogManager) {
  const QFont font = DialogFont(Template());
  const QFontMetrics metrics(font);
  const auto units = DialogBaseUnits::Of(font);
  EXPECT_EQ(units.y, metrics.height());
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The unit is a whole number of pixels, up to half a pixel off the true average, and over 52
  // letters that makes 26. Letters 390 pixels wide average 7.5; a unit of 8 gives 416, just 26
  // away.
  EXPECT_LE(std::abs(units.x * 52 - letters), 26) << "the average letter width, rounded";
  // Four horizontal and eight vertical units make one average character.
  EXPECT_EQ(units.ToPixelsX(4), units.x);
  EXPECT_EQ(units.ToPixelsY(8), units.y);
  EXPECT_EQ(units.ToPixels({0, 0, 223, 202}).size(),
            QSize(units.ToPixelsX(223), units.ToPixelsY(202)));
}

TEST_F(QtWindowTest, EveryControlSitsAtItsTemplatePlace) {
  const auto units = Units();
  for (const auto& c : Template().controls) {
    // Entries with this id are left out, so a misplaced one would not be noticed here.
    if (c.id == res::kStaticLabel)
      continue;
    SCOPED_TRACE(c.id);
    const QRect expected = units.ToPixels(c.rect);
    const QRect actual = widget(c.id)->geometry();
    EXPECT_EQ(actual.topLeft(), expected.topLeft());
    EXPECT_EQ(actual.width(), expected.width());
    // A combo box's template height covers its dropped list as well, so only the left, top and
    // width can match exactly.
    if (c.kind == ControlKind::kComboBox) {
      EXPECT_LT(actual.height(), expected.height()) << "closed, shorter than the dropped list";
    } else {
      EXPECT_EQ(actual.height(), expected.height());
    }
    EXPECT_TRUE(window().Dialog().rect().contains(actual)) << "inside the window";
  }
}

TEST_F(QtWindowTest, EveryCaptionFitsItsControl) {
  // Labels, buttons and group boxes show their whole Russian text, on one line or wrapped.
  const auto children = window().Dialog().findChildren<QWidget*>();
  int checked = 0;
  for (QWidget* child : children) {
    QString text;
    // Starts as the full width of the widget; the branches below take off what the frame or the
    // indicator needs.
    int room = child->width();
    if (auto* label = qobject_cast<QLabel*>(child)) {
      text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
      text = group->title();
      // Leaves one average character free at each end of the title.
      room -= 2 * child->fontMetrics().averageCharWidth();
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      text = button->text();
      // The radio buttons are push buttons here and keep their full width; of the buttons, only
      // those with an indicator beside the text lose 20 pixels.
      if (qobject_cast<const QPushButton*>(button) == nullptr)
        room -= 20;  // check box indicator
    } else {
      continue;
    }
    if (text.isEmpty())
      continue;
    SCOPED_TRACE(text.toStdString());
    ++checked;
    // The 1000 pixels of height are just ample room for wrapping. A single word wider than the
    // room cannot wrap and shows up as too wide; too many lines show up as too high.
    const QRect needed =
        child->fontMetrics().boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, text);
    EXPECT_LE(needed.width(), room);
    EXPECT_LE(needed.height(), child->height());
  }
  // A cast that stopped matching would skip its controls silently; the exact count catches that.
  EXPECT_EQ(checked, 23) << "every label, button, check box and group box";
}

TEST_F(QtWindowTest, RadioButtonsArePushButtonsThatStayPressedWithCentredMultiLineCaptions) {
  for (ControlId id : res::kScreenRadios) {
    auto* button = qobject_cast<QPushButton*>(widget(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->isCheckable());
    // The line breaks belong to the button's text on screen only. The caption read back below has
    // none in its first five bytes, which are the five letters of the word, one byte each in this
    // encoding.
    EXPECT_TRUE(button->text().contains(u'\n')) << "wrapped: " << button->text().toStdString();
    EXPECT_EQ(window().GetWindowText(id).substr(0, 5), "Экран"_cp) << "the caption as set";
    EXPECT_EQ(button->focusPolicy(), Qt::ClickFocus) << "no tab stop";
  }
  window().SetCheck(res::kScreen3, true);
  EXPECT_TRUE(qobject_cast<QPushButton*>(widget(res::kScreen3))->isChecked());
}

TEST_F(QtWindowTest, TabVisitsTheTabStopsInTemplateOrder) {
  // The expected order is read from the template itself, so moving a control there moves it here
  // too.
  std::vector<ControlId> expected;
  for (const auto& c : Template().controls) {
    if (c.tabStop)
      expected.push_back(c.id);
  }
  ASSERT_EQ(expected.size(), 16u);
  window().SetFocus(expected.front());
  // The walk starts with the control already focused, so 15 presses reach the other 15 stops and a
  // sixteenth must come back to the first.
  std::vector<ControlId> visited{window().GetFocus()};
  for (std::size_t i = 1; i < expected.size(); ++i) {
    harness_.PressKey(Qt::Key_Tab);
    visited.push_back(window().GetFocus());
  }
  EXPECT_THAT(visited, ElementsAreArray(expected));
  harness_.PressKey(Qt::Key_Tab);
  EXPECT_EQ(window().GetFocus(), expected.front()) << "and round again";
}

// --- Texts ------------------------------------------------------------------------------------

TEST_F(QtWindowTest, ListItemsShowRussianAndGiveBackTheirExactBytes) {
  Text everyByte;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end. The item holds 224 bytes, among them 0x98, which has no character in Windows-1251 and
  // must still come back unchanged.
  for (int b = 0x20; b <= 0xFF; ++b)
    everyByte += static_cast<char>(b);
  const Text items[] = {Text("НЕТ"_cp), Text("Uf.cp"), everyByte};
  for (const auto& item : items)
    window().AddString(res::kPortList, item);

  auto* combo = qobject_cast<QComboBox*>(widget(res::kPortList));
  EXPECT_EQ(combo->itemText(0), QStringLiteral("НЕТ"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(window().GetLBText(res::kPortList, i), items[i]) << i;
}

TEST_F(QtWindowTest, OpenListIsWideEnoughForItsLongestItemAndTheClosedBoxKeepsItsSize) {
  const Text longest = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  for (const Text& item : {Text("НЕТ"_cp), Text("/dev/ttyS0"), longest})
    window().AddString(res::kPortList, item);
  // The tip has a second line, so the check below also shows that a line break survives.
  window().SetItemTip(res::kPortList, 2, longest + "\n" + Text("Изготовитель: FTDI"_cp));
  window().SetCurSel(res::kPortList, 2);
  auto* combo = qobject_cast<QComboBox*>(widget(res::kPortList));
  const int closedWidth = combo->width();
  EXPECT_EQ(combo->toolTip(), FromCp1251(longest + "\n" + Text("Изготовитель: FTDI"_cp)))
      << "the closed box shows the chosen item's tip";

  QTest::mouseClick(combo, Qt::LeftButton);
  // The list may appear some time after the click, and its width means something only once it is
  // shown.
  ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 5000));
  const int textWidth = combo->view()->fontMetrics().horizontalAdvance(FromCp1251(longest));
  // The viewport is measured rather than the view, since a frame or scroll bar takes room from the
  // text.
  EXPECT_GE(combo->view()->viewport()->width(), textWidth);
  EXPECT_EQ(combo->width(), closedWidth);
  // Escape closes the list without choosing. The log was not emptied before, so the single line
  // expected next also shows that filling the list, setting the tip and selecting from code notify
  // nothing.
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  EXPECT_THAT(events_.Take(), ::testing::ElementsAre("dropdown " + std::to_string(res::kPortList)));
}

TEST_F(QtWindowTest, ButtonCaptionsShowRussianAndGiveBackTheirExactBytes) {
  window().SetWindowText(res::kTestButton, Text("Стоп тест"_cp));
  EXPECT_EQ(qobject_cast<QPushButton*>(widget(res::kTestButton))->text(),
            QStringLiteral("Стоп тест"));
  EXPECT_EQ(window().GetWindowText(res::kTestButton), "Стоп тест"_cp);
  EXPECT_THAT(events_.Take(), IsEmpty());
}

// --- Edits and spin controls -----------------------------------------------------------------

TEST_F(QtWindowTest, EditsTakeDigitsOnlyAndNoMoreThanTheBoxShows) {
  auto* edit = qobject_cast<QLineEdit*>(widget(res::kTimeEdit));
  window().SetWindowText(res::kTimeEdit, "1");
  // Drops whatever setting the text may have logged, so that only the keys typed below count.
  events_.Take();
  window().SetFocus(res::kTimeEdit);
  // The cursor goes behind the "1", so the digits typed later are appended to it.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "a-+ x.");
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "1");
  EXPECT_THAT(events_.Take(), IsEmpty()) << "refused keys change nothing";

  // Nineteen digits behind the "1" would make 20 characters if all were taken, so any shorter text
  // proves that some were refused.
  QTest::keyClicks(edit, "2345678901234567890");
  const QString text = edit->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("12")));
  EXPECT_LT(text.size(), 20) << "the text stops growing at the box's edge";
  EXPECT_LT(edit->fontMetrics().horizontalAdvance(text), edit->width());
  // The first digit was put there by code, not typed, so a text of 6 characters means 5
  // notifications.
  EXPECT_EQ(events_.Take().size(), static_cast<std::size_t>(text.size() - 1))
      << "one per digit taken";
  EXPECT_EQ(edit->cursorPosition(), text.size());
}

TEST_F(QtWindowTest, UpAndDownKeysInABuddyStepItsSpinControl) {
  window().SetRange(res::kTimeSpin, 1, 60);
  // One below the upper limit, so the first step up reaches 60 and the second has nowhere to go.
  window().SetWindowText(res::kTimeEdit, "59");
  window().SetFocus(res::kTimeEdit);
  events_.Take();
  const auto change = "change " + std::to_string(res::kTimeEdit);

  harness_.PressKey(Qt::Key_Up);
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "60");
  harness_.PressKey(Qt::Key_Up);
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "60") << "stops at the upper limit";
  harness_.PressKey(Qt::Key_Down);
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "59");
  // Three keys but two changes: 59 to 60 and 60 to 59. The key pressed at the limit leaves the
  // text as it was and must not notify.
  EXPECT_THAT(events_.Take(), ElementsAre(change, change));
  EXPECT_EQ(window().GetFocus(), res::kTimeEdit);
}

TEST_F(QtWindowTest, SpinArrowsSitAtTheirBuddysRightEdgeAndTakeNoFocus) {
  for (auto [spin, buddy] :
       {std::pair{res::kTimeSpin, res::kTimeEdit}, {res::kScreensSpin, res::kScreensEdit}}) {
    // QRect::right() is the last column inside the rectangle, so a buddy at 10 with a width of 20
    // ends at 29 and the arrows begin at 30.
    EXPECT_EQ(widget(spin)->geometry().left(), widget(buddy)->geometry().right() + 1) << spin;
    EXPECT_EQ(widget(spin)->geometry().top(), widget(buddy)->geometry().top()) << spin;
  }
  window().SetFocus(res::kScreensEdit);
  window().SetRange(res::kScreensSpin, 1, 5);
  window().SetWindowText(res::kScreensEdit, "2");
  // Two steps up from 2 give 4, inside the range of 1 to 5, so the limit plays no part.
  ASSERT_TRUE(harness_.UserStepSpin(res::kScreensSpin, 2));
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "4");
  EXPECT_EQ(window().GetFocus(), res::kScreensEdit) << "the buddy keeps the focus";
}

TEST_F(QtWindowTest, ALongPortNameShowsItsEndWhenClosed) {
  // The two names differ only in "if00" and "if01" near the end. Cutting the end off would make
  // them look the same in the closed box.
  const Text first = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  const Text second = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if01-port0";
  window().AddString(res::kPortList, first);
  window().AddString(res::kPortList, second);
  auto* list = dynamic_cast<DropDownCombo*>(window().Widget(res::kPortList));
  ASSERT_NE(list, nullptr);
  window().SetCurSel(res::kPortList, 0);
  const QString shownFirst = list->ShownText();
  window().SetCurSel(res::kPortList, 1);
  const QString shownSecond = list->ShownText();
  EXPECT_NE(shownFirst, shownSecond) << "the two adapters look alike";
  EXPECT_TRUE(shownSecond.endsWith(QStringLiteral("if01-port0"))) << shownSecond.toStdString();
  // 0x2026 is the ellipsis character, which marks the place of the part left out.
  EXPECT_TRUE(shownSecond.contains(QChar(0x2026))) << "the rest gives way";
  window().AddString(res::kPortList, "/dev/ttyUSB0");
  window().SetCurSel(res::kPortList, 2);
  EXPECT_EQ(list->ShownText(), QStringLiteral("/dev/ttyUSB0")) << "a name that fits stays whole";
  // Lets pending events be handled before the direct repaint.
  QTest::qWait(0);
  list->repaint();  // paints with the elided text, as the window shows it
}

TEST_F(QtWindowTest, TheWheelTurnsOnlyTheListThatHasTheFocus) {
  for (const char* item : {"a", "b", "c"})
    window().AddString(res::kConverterList, item);
  // The middle item is chosen so that a turn in either direction would have somewhere to go and be
  // noticed.
  window().SetCurSel(res::kConverterList, 1);
  QWidget* list = widget(res::kConverterList);
  const auto turnDown = [list] {
    const QPointF at = list->rect().center();
    // An angle of -120 is one notch of an ordinary wheel turned towards the user, which moves the
    // selection one item down.
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the list, so where the real pointer stands does not matter; the focus is
    // the only difference between the two turns.
    QApplication::sendEvent(list, &wheel);
  };

  window().SetFocus(res::kPortList);
  turnDown();
  EXPECT_EQ(window().GetCurSel(res::kConverterList), 1);
  EXPECT_THAT(events_.Take(), IsEmpty());

  window().SetFocus(res::kConverterList);
  turnDown();
  EXPECT_EQ(window().GetCurSel(res::kConverterList), 2);
  EXPECT_THAT(events_.Take(), ElementsAre("selchange " + std::to_string(res::kConverterList)));
}

// --- Radio buttons from the keyboard ---------------------------------------------------------

TEST_F(QtWindowTest, ArrowKeysMoveThroughTheRadioGroupAndClickTheButtonReached) {
  // Puts the group in a known state, with the first button alone checked.
  for (ControlId radio : res::kScreenRadios)
    window().SetCheck(radio, radio == res::kScreen1);
  // The click also brings the keyboard focus into the group, where the arrow keys below must
  // start.
  ASSERT_TRUE(harness_.UserClick(res::kScreen1));
  window().EnableWindow(res::kScreen3, false);
  // Forgets the click above; the log should hold the arrow keys' clicks alone.
  events_.Take();

  harness_.PressKey(Qt::Key_Right);
  EXPECT_EQ(window().GetFocus(), res::kScreen2);
  harness_.PressKey(Qt::Key_Right);
  EXPECT_EQ(window().GetFocus(), res::kScreen4) << "a disabled button is passed over";
  harness_.PressKey(Qt::Key_Left);
  EXPECT_EQ(window().GetFocus(), res::kScreen2);
  // The last arrow went back to the second button, and the others, the fourth among them, must
  // have been released.
  for (ControlId radio : res::kScreenRadios)
    EXPECT_EQ(window().GetCheck(radio), radio == res::kScreen2);
  // One click for each button reached, in the order 2, 4, 2; the disabled third button logs none.
  EXPECT_THAT(events_.Take(), ElementsAre("clicked 1012", "clicked 1022", "clicked 1012"));
}

// --- Dialog commands --------------------------------------------------------------------------

TEST_F(QtWindowTest, TheCloseBoxAsksTheDialogToEnd) {
  // The close request is turned into a cancel command. The log does not answer it by ending the
  // dialog, so the window must remain.
  window().Dialog().close();
  EXPECT_THAT(events_.Take(), ElementsAre("cancel"));
  EXPECT_TRUE(window().Dialog().isVisible()) << "only the dialog ends itself";
}

TEST_F(QtWindowTest, ExecRunsModallyUntilEndDialog) {
  class Ender final : public WindowEvents {
   public:
    explicit Ender(Window& window) : window_(window) {}
    void OnNotify(ControlId, Notification) override {}
    void OnTimerTick(int) override {}
    void OnOkCommand() override { ++oks; }
    // Ends the run with 7, a number the test can recognise as the value Exec returns.
    void OnCancelCommand() override { window_.EndDialog(7); }
    int oks = 0;

   private:
    Window& window_;
  } ender(window());
  window().SetEventSink(&ender);
  window().SetFocus(res::kTimeEdit);
  // Queued before Exec, which does not return until the dialog ends, so the keys arrive inside the
  // modal loop. Return only counts a command; Escape then leads to EndDialog.
  QTimer::singleShot(0, [this] {
    harness_.PressKey(Qt::Key_Return);  // stays open
    harness_.PressKey(Qt::Key_Escape);
  });
  EXPECT_EQ(window().Exec(), 7);
  EXPECT_EQ(ender.oks, 1);
  EXPECT_FALSE(window().Dialog().isVisible());
  // The local sink is destroyed when this test's body ends, before the fixture's destructor runs,
  // so the window must let go of it here.
  window().SetEventSink(&events_);
}

// --- Message boxes, timers and the icon -------------------------------------------------------

struct BoxCase {
  // The icon asked of the window, beside the one Qt's box must show for it. Two of the window's
  // icons map to the same Qt warning icon.
  BoxIcon icon;
  QMessageBox::Icon shown;
};

TEST_F(QtWindowTest, TheRealBoxIsModalShowsItsTextAndKeepsTimersTicking) {
  const BoxCase cases[] = {
      {BoxIcon::kWarning, QMessageBox::Warning},
      {BoxIcon::kExclamation, QMessageBox::Warning},
      {BoxIcon::kStop, QMessageBox::Critical},
  };
  // Takes the place of the harness's presenter, which would record the box and close it at once.
  window().SetBoxPresenter({});  // the real QMessageBox
  for (const auto& c : cases) {
    window().SetTimer(res::kTestTimer, 5);
    // Drops earlier lines, so that a tick found later belongs to this case.
    events_.Take();
    // The lambda below fills these while the box is open, and they are compared after it has
    // closed.
    QString text, caption, button;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool ticked = false;
    // MessageBox blocks until the box is closed, so the look at it must be queued first; it runs
    // in the box's own event loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      button = box->button(QMessageBox::Ok)->text();
      const std::string tick = "tick " + std::to_string(res::kTestTimer);
      // Waiting here keeps events running with the box still open. The log is searched in place,
      // not taken, so lines already there are kept while it polls.
      ticked = QTest::qWaitFor(
          [&] { return std::count(events_.lines.begin(), events_.lines.end(), tick) > 0; });
      // Closes the box, which lets the MessageBox call below return.
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Joins text in the window's encoding with a file name holding "中", which Windows-1251 cannot
    // express. Both parts must reach the box intact.
    window().MessageBox(Text("Нет ответа: "_cp) + SystemText("/tmp/ü-中.json"), "Error!", c.icon);
    window().KillTimer(res::kTestTimer);
    EXPECT_EQ(text, QStringLiteral("Нет ответа: /tmp/ü-中.json"));
    EXPECT_EQ(caption, QStringLiteral("Error!"));
    // The two letters are Cyrillic; the Latin "OK" looks alike but would not compare equal.
    EXPECT_EQ(button, QStringLiteral("ОК")) << "in Cyrillic, as the window's other words";
    EXPECT_EQ(icon, c.shown);
    EXPECT_TRUE(ticked) << "timer ticks go on while the box is open";
  }
}

TEST_F(QtWindowTest, IconHoldsEverySizeTheWindowManagerMayAskFor) {
  // Both the big and the small icon are set from the same resource, as Qt keeps just one icon for
  // the two.
  window().SetIcon(res::kMainIcon, true);
  window().SetIcon(res::kMainIcon, false);
  EXPECT_TRUE(testing::ShowsIcon(window(), res::kMainIcon));
  const QIcon icon = window().Dialog().windowIcon();
  for (int size : {16, 32, 48, 256}) {
    EXPECT_FALSE(icon.pixmap(size, size).isNull()) << size;
    // QIcon may answer a request with a pixmap of a smaller size, so a pixmap that is not null
    // does not prove that the exact size is there.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  }
}

}  // namespace
}  // namespace tavik
