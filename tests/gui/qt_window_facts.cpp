// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/qt_window_facts.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QTimer>

#include "gui/app_icon.h"
#include "gui/spin_arrows.h"

namespace tavik::testing {

QTimer* WindowTimer(QtWindow& window, int timer) {
  // The timer is found by its object name, among the dialog's own children only, so a timer nested
  // deeper under the same name is not taken.
  return window.Dialog().findChild<QTimer*>(QtWindow::TimerName(timer), Qt::FindDirectChildrenOnly);
}

bool IsTimerRunning(QtWindow& window, int timer) {
  const QTimer* found = WindowTimer(window, timer);
  return found != nullptr && found->isActive();
}

DeliveredTicks::DeliveredTicks(QtWindow& window, int timer) {
  QTimer* found = WindowTimer(window, timer);
  // Without a timer the connection stays empty and the count stays 0; disconnecting an empty
  // connection does nothing.
  if (found == nullptr)
    return;
  // Connected after the window's own handler, so this runs once the tick has been handled.
  WindowClock& clock = window.WaitClock();
  // Qt calls slots in the order they were connected. The lambda holds this object and the clock by
  // reference, so both must outlive the connection.
  connection_ = QObject::connect(found, &QTimer::timeout, [this, &clock] {
    if (!clock.Waiting())
      ++count_;
  });
}

DeliveredTicks::~DeliveredTicks() {
  // A later timeout would otherwise write to a counter that is gone.
  QObject::disconnect(connection_);
}

bool ShowsIcon(QtWindow& window, int resource) {
  const QIcon shown = window.Dialog().windowIcon();
  const QIcon expected = IconResource(resource);
  if (shown.isNull() || shown.availableSizes() != expected.availableSizes())
    return false;
  for (const QSize& size : expected.availableSizes()) {
    // Compared as images, because QImage compares pixels and QPixmap has no such comparison.
    if (shown.pixmap(size).toImage() != expected.pixmap(size).toImage())
      return false;
  }
  return true;
}

SpinArrows* SpinOf(const QtWindow& window, ControlId spin) {
  return dynamic_cast<SpinArrows*>(window.Widget(spin));
}

}  // namespace tavik::testing
