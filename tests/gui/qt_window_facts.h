// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt window did, as only the tests ask it: read from its widgets and its timers rather
// than kept by the window, which needs none of it.
#pragma once

#include <QMetaObject>

#include "gui/qt_window.h"

class QTimer;

namespace tavik {

class SpinArrows;

namespace testing {

// The QTimer behind a window timer; nullptr while the window never set it.
QTimer* WindowTimer(QtWindow& window, int timer);
bool IsTimerRunning(QtWindow& window, int timer);

// Counts the ticks of a window timer that the window hands on, from now on: those that come while
// no exchange waits (inside an exchange's pause the window drops them). The timer must be set.
class DeliveredTicks final {
 public:
  DeliveredTicks(QtWindow& window, int timer);
  ~DeliveredTicks();
  DeliveredTicks(const DeliveredTicks&) = delete;
  DeliveredTicks& operator=(const DeliveredTicks&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
  QMetaObject::Connection connection_;
};

// Whether the window's icon is icon `resource`, every size of it. Qt keeps one icon for the big
// and the small one.
bool ShowsIcon(QtWindow& window, int resource);

// The arrows of a spin control; nullptr for any other control.
SpinArrows* SpinOf(const QtWindow& window, ControlId spin);

}  // namespace testing
}  // namespace tavik
