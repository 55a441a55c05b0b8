// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tavik {

BusyCursor::~BusyCursor() {
  if (shown_)
    QGuiApplication::restoreOverrideCursor();
}

void BusyCursor::Begin() {
  ++depth_;
  Apply();
}

void BusyCursor::End() {
  --depth_;
  Apply();
}

void BusyCursor::BoxOpened() {
  ++openBoxes_;
  Apply();
}

void BusyCursor::BoxClosed() {
  --openBoxes_;
  Apply();
}

void BusyCursor::Apply() {
  // The application's override cursor: it shows over every window of the program.
  const bool wanted = depth_ > 0 && openBoxes_ == 0;
  if (wanted == shown_)
    return;
  shown_ = wanted;
  if (wanted) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace tavik
