// SPDX-License-Identifier: GPL-3.0-or-later
// The window's clock. An exchange started from the window pauses between its polls on it, and
// while it pauses the window lives on: it repaints and answers the window manager. Nothing the
// user does meanwhile reaches the program inside the pause: while the user has been told to wait
// (the busy cursor), clicks, keys, wheel turns and drops are thrown away, not kept for later;
// during the short pause of a display-test tick they are kept until the pause is over, so that a
// click on "Стоп тест" is never lost. A close of the window cancels the clock, so that the
// exchange ends at once.
//
// A pause runs the application's own event processing until its deadline, woken by one kept
// timer: no event loop of its own to start and quit, whose quit costs the processor a further
// round of the event dispatcher at each of the exchange's polls, two hundred a second.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "port/clock.h"

namespace tavik {

class WindowClock final : public QObject, public Clock {
 public:
  WindowClock();
  ~WindowClock() override;
  WindowClock(const WindowClock&) = delete;
  WindowClock& operator=(const WindowClock&) = delete;

  std::uint32_t Ticks() override;
  // Runs the window's events, the user's input excepted, until `ms` have passed or the clock is
  // cancelled. Without an application object it only sleeps.
  void Sleep(std::uint32_t ms) override;
  bool Cancelled() override { return cancelled_; }

  // Ends the pause in progress and makes every later one return at once. For good: the program
  // is ending.
  void Cancel();
  // A pause is in progress: events are being run from inside an exchange.
  bool Waiting() const { return waiting_; }
  // The pause in progress throws the user's input away (rather than keeping it for after).
  bool DroppingInput() const { return Waiting() && dropping_; }

  // Asked at each pause: whether the user's input is thrown away (unset: it is).
  std::function<bool()> dropsInput;

  // Runs when a window is asked to close during a pause (the close box, Alt+F4); the close
  // itself goes no further. Unset, the close cancels the clock.
  std::function<void()> onCloseDuringWait;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer wake_;  // wakes the event processing at a pause's deadline
  bool waiting_ = false;
  bool cancelled_ = false;
  bool dropping_ = true;
};

// Whether an event is the user's doing: a click, a key, the wheel, a touch, a drag and drop.
bool IsUserInput(const QEvent& event);

}  // namespace tavik
