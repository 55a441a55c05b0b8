// SPDX-License-Identifier: GPL-3.0-or-later
// The user's input on the Qt window, on its way to the dialog: the widgets' signals become
// notifications, a click on a radio button checks it alone in its group, the arrow keys move
// through a radio group and step a spin control from its buddy, Enter clicks the focused push
// button or is the OK command, and the wheel turns only the list that has the focus. Nothing
// reaches the dialog while notifications are locked or while an exchange's handler waits.
#pragma once

#include <Qt>
#include <functional>

#include "gui/template_widgets.h"
#include "window_seam/radio_groups.h"
#include "window_seam/window.h"

class QEvent;
class QWidget;

namespace tavik {

class DialogWidget;
class WindowClock;

class InputRouting {
 public:
  // Connects the widgets of `controls`, built on `dialog` from `tmpl`. `window` is the window
  // they belong to: checks, focus and texts are set through it.
  InputRouting(Window& window, DialogWidget& dialog, WindowControls& controls,
               const res::DialogTemplate& tmpl, const WindowClock& clock);
  InputRouting(const InputRouting&) = delete;
  InputRouting& operator=(const InputRouting&) = delete;

  void SetSink(WindowEvents* sink) { sink_ = sink; }
  void LockNotifications(bool locked) { lockDepth_ += locked ? 1 : -1; }

  // A control's notification, unless notifications are locked.
  void Notify(ControlId id, Notification code);
  // Hands an event to the dialog, unless an exchange is waiting: its handler has not ended.
  void Deliver(const std::function<void(WindowEvents&)>& event);
  // The window was closed while an exchange waited: the Cancel command follows once the
  // handlers running have returned.
  void CancelAfterHandlers() { cancelAfterHandlers_ = true; }
  // `control` has taken the focus: an unchecked radio button reports a click on itself.
  void FocusTaken(ControlId control);

 private:
  void Connect(ControlId id, WindowControl& control);
  void ClickRadio(ControlId id);
  void StepSpin(ControlId spin, int steps);
  void PressEnter();
  bool ChildEvent(QWidget* child, QEvent* event);
  bool ChildKey(ControlId id, int key);
  // The Menu key, or Shift+F10: the keys that open a context menu.
  static bool IsMenuKey(int key, Qt::KeyboardModifiers modifiers);
  static void OpenDialogMenu(QWidget& control);

  Window& window_;
  DialogWidget& dialog_;
  WindowControls& controls_;
  const RadioGroups groups_;
  const WindowClock& clock_;
  WindowEvents* sink_ = nullptr;
  int lockDepth_ = 0;
  int delivering_ = 0;                // handlers of the dialog running, nested
  bool cancelAfterHandlers_ = false;  // the window was closed while an exchange waited
};

}  // namespace tavik
