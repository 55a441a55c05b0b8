// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal (SIGTERM when the session ends, SIGINT, SIGHUP) ends the window as its close box
// does, but asks nothing, since nobody may be there to answer: work not saved anywhere is kept
// for the next start, any box that is open goes, an exchange in progress stops where it stands
// and lets go of the port (its settings put back, its lock released), and the dialog ends.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace tavik {

class LayoutFileActions;
class QtWindow;
class UnsavedWorkRecovery;

class StopOnSignal final : public QObject {
 public:
  // `wakeDescriptor` becomes readable once a stop signal has come.
  StopOnSignal(QtWindow& window, LayoutFileActions& files, UnsavedWorkRecovery& recovery,
               int wakeDescriptor);

  // Ends the window as a stop signal does.
  void Stop();
  bool Stopped() const { return stopped_; }

 private:
  QtWindow& window_;
  LayoutFileActions& files_;
  UnsavedWorkRecovery& recovery_;
  QSocketNotifier notifier_;
  bool stopped_ = false;
};

}  // namespace tavik
