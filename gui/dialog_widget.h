// SPDX-License-Identifier: GPL-3.0-or-later
// The top-level dialog widget. It hands the dialog's commands to the window instead of acting on
// them itself: Enter never closes it, and Escape or the close box only ask the dialog to end.
#pragma once

#include <QDialog>
#include <functional>

namespace tavik {

class DialogWidget final : public QDialog {
 public:
  DialogWidget();

  std::function<void()> onEnter;   // Return or Enter that no control took
  std::function<void()> onCancel;  // Escape, the close box, Close in the system menu
  // An event for a child this widget filters; true when it is handled and goes no further.
  std::function<bool(QWidget* child, QEvent* event)> onChildEvent;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavik
