// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/qt_harness.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "gui/qt_text.h"
#include "gui/spin_arrows.h"
#include "tests/gui/qt_window_facts.h"

namespace tavik::testing {

namespace {

constexpr int kPatienceMs = 5000;  // only ever reached when something is broken

// Where a click toggles a check box: its box or its caption, not the empty rest of the widget.
QPoint ClickPoint(QAbstractButton* button) {
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
  }
  return button->rect().center();
}

}  // namespace

QtHarness::QtHarness() {
  window_.SetBoxPresenter(
      [this](QWidget&, const UnicodeText& text, const Text& caption, BoxIcon icon) {
        messages_.push_back(MessageRecord::Of(text, caption, icon));
      });
  window_.Show();
  (void)QTest::qWaitForWindowActive(&window_.Dialog());
}

QAbstractItemView* QtHarness::OpenList(ControlId list) {
  auto* combo = qobject_cast<QComboBox*>(window_.Widget(list));
  if (combo == nullptr || !combo->isEnabled())
    return nullptr;
  QTest::mouseClick(combo, Qt::LeftButton);
  QAbstractItemView* view = combo->view();
  return QTest::qWaitFor([view] { return view->isVisible(); }, kPatienceMs) ? view : nullptr;
}

bool QtHarness::UserSelect(ControlId list, int index) {
  // Drop the list down with the mouse (its handler may fill it afresh), walk to the item with
  // the arrow keys and take it with Enter. (A click on the item right after the list opens is
  // ignored by Qt on purpose.)
  QAbstractItemView* view = OpenList(list);
  if (view == nullptr)
    return false;
  if (index < 0 || index >= view->model()->rowCount()) {
    QTest::keyClick(view, Qt::Key_Escape);
    return false;
  }
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i)
    QTest::keyClick(view, Qt::Key_Down);
  if (view->currentIndex().row() != index)
    return false;
  QTest::keyClick(view, Qt::Key_Return);
  return QTest::qWaitFor([view] { return !view->isVisible(); }, kPatienceMs);
}

bool QtHarness::UserDropDown(ControlId list) {
  QAbstractItemView* view = OpenList(list);
  if (view == nullptr)
    return false;
  QTest::keyClick(view, Qt::Key_Escape);
  return QTest::qWaitFor([view] { return !view->isVisible(); }, kPatienceMs);
}

bool QtHarness::UserClick(ControlId button) {
  auto* widget = qobject_cast<QAbstractButton*>(window_.Widget(button));
  if (widget == nullptr || !widget->isEnabled())
    return false;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
  return true;
}

bool QtHarness::UserType(ControlId edit, const Text& text) {
  auto* widget = qobject_cast<QLineEdit*>(window_.Widget(edit));
  if (widget == nullptr || !widget->isEnabled())
    return false;
  QTest::mouseClick(widget, Qt::LeftButton);
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);  // select all, to type over it
  if (text.empty()) {
    if (!widget->text().isEmpty())
      QTest::keyClick(widget, Qt::Key_Delete);
  } else {
    // One key event carrying the whole text, as an input method or a paste delivers it.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, FromCp1251(text), Qt::NoModifier);
  }
  return true;
}

bool QtHarness::UserStepSpin(ControlId spin, int steps) {
  SpinArrows* arrows = SpinOf(window_, spin);
  if (arrows == nullptr || !arrows->isEnabled())
    return false;
  QToolButton* arrow = steps > 0 ? arrows->UpButton() : arrows->DownButton();
  for (int i = 0; i < std::abs(steps); ++i)
    QTest::mouseClick(arrow, Qt::LeftButton);
  return true;
}

void QtHarness::PressKey(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = window_.Dialog().focusWidget();
  if (target == nullptr)
    target = &window_.Dialog();
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

bool QtHarness::AwaitTimerTick(int timer) {
  if (!IsTimerRunning(window_, timer))
    return false;
  const DeliveredTicks ticks(window_, timer);
  return QTest::qWaitFor([&] { return ticks.Count() > 0; }, kPatienceMs);
}

HarnessFactory QtHarnessFactory() {
  return [] { return std::make_unique<QtHarness>(); };
}

}  // namespace tavik::testing
