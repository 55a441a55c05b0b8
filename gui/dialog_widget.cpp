// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialog_widget.h"

#include <QKeyEvent>

namespace tavik {

// Turns Enter, Escape and closing into calls of onEnter and onCancel, and offers filtered child
// events to onChildEvent first. With no onCancel set, reject() ends the dialog as QDialog does.
DialogWidget::DialogWidget()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {}

void DialogWidget::reject() {
  if (onCancel) {
    onCancel();
  } else {
    QDialog::reject();
  }
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  // Enter on the numeric keypad carries the keypad modifier and would otherwise fail the test for
  // no modifiers.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Escape:
        reject();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (onEnter)
          onEnter();
        // Returns even with no onEnter, so that QDialog never sees the key and presses no default
        // button.
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (onChildEvent && watched->isWidgetType() &&
      onChildEvent(static_cast<QWidget*>(watched), event)) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavik
