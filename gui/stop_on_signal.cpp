// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/stop_on_signal.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "gui/layout_file_actions.h"
#include "gui/qt_window.h"
#include "gui/unsaved_work_recovery.h"

namespace tavik {

StopOnSignal::StopOnSignal(QtWindow& window, LayoutFileActions& files,
                           UnsavedWorkRecovery& recovery, int wakeDescriptor)
    : window_(window),
      files_(files),
      recovery_(recovery),
      notifier_(wakeDescriptor, QSocketNotifier::Read) {
  notifier_.setEnabled(wakeDescriptor >= 0);
  // Socket notifiers are no user input: they also come during an exchange's pauses.
  connect(&notifier_, &QSocketNotifier::activated, this, [this] { Stop(); });
}

void StopOnSignal::Stop() {
  notifier_.setEnabled(false);  // the descriptor stays readable: once is enough
  if (stopped_)
    return;
  stopped_ = true;
  recovery_.KeepUnsavedWork();
  // Kept already: nothing is asked any more, and the changes may go.
  files_.askToSave = [](QWidget&, const QString&) { return LayoutFileActions::Answer::kDiscard; };
  recovery_.askToRecover = [](QWidget&) { return false; };
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == &window_.Dialog() || !widget->isVisible())
      continue;
    // A window that holds nothing up, as the exchange log beside the dialog, stays as it stands:
    // it goes with the dialog, and the next start finds it as the user left it.
    if (auto* box = qobject_cast<QDialog*>(widget))
      box->reject();  // its exec returns, as if the user had cancelled it
    else if (widget->isModal() || widget->windowType() == Qt::Popup)
      widget->close();
  }
  if (window_.WaitClock().Waiting()) {
    window_.WaitClock().onCloseDuringWait();  // as the close box: the dialog ends after
  } else {
    window_.EndDialog(0);
  }
}

}  // namespace tavik
