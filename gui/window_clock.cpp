// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <chrono>
#include <thread>

namespace tavik {

bool IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

namespace {

bool IsWindow(const QObject& object) {
  return object.isWindowType() ||
         (object.isWidgetType() && static_cast<const QWidget&>(object).isWindow());
}

}  // namespace

WindowClock::WindowClock() {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);  // not a coarse timer, which may fire 5 % early
}

WindowClock::~WindowClock() = default;

std::uint32_t WindowClock::Ticks() {
  return MonotonicTicks();
}

void WindowClock::Sleep(std::uint32_t ms) {
  if (cancelled_ || ms == 0)
    return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || waiting_) {
    // No events to run, or already inside a pause (nothing the window runs may wait).
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::milliseconds(ms);
  dropping_ = !dropsInput || dropsInput();
  // Kept input waits in the system's queue for the program's own loop, after the handler.
  const QEventLoop::ProcessEventsFlags flags =
      QEventLoop::WaitForMoreEvents |
      (dropping_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  app->installEventFilter(this);
  waiting_ = true;
  // Each round sleeps in the system until an event or the timer comes: no spinning. A round
  // ended by another event before the deadline starts the next on the same timer.
  for (auto left = deadline - Steady::now(); !cancelled_ && left > Steady::duration::zero();
       left = deadline - Steady::now()) {
    if (!wake_.isActive())
      wake_.start(std::chrono::ceil<std::chrono::milliseconds>(left));
    QCoreApplication::processEvents(flags);
  }
  wake_.stop();
  waiting_ = false;
  app->removeEventFilter(this);
}

void WindowClock::Cancel() {
  cancelled_ = true;
  if (waiting_)
    wake_.start(0);  // the round in progress ends at once
}

bool WindowClock::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_)
    return false;
  if (IsUserInput(*event)) {
    // Dropped, not put off: nothing the user did in a wait acts after it. (Input that is kept
    // stays queued and never comes here, but for input handed over directly.)
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::Close && IsWindow(*watched)) {
    event->ignore();  // the window stays until the exchange has let go of the port
    if (onCloseDuringWait) {
      onCloseDuringWait();
    } else {
      Cancel();
    }
    return true;
  }
  return false;
}

}  // namespace tavik
