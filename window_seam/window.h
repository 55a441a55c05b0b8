// SPDX-License-Identifier: GPL-3.0-or-later
// The window seam. The dialog's handlers touch the window only through these operations, keyed
// by control identifier; an in-memory window (tests) and a Qt window (the program) implement them
// with the same observable effects, checked by one set of contract tests.
#pragma once

#include "text/cp1251.h"
#include "text/port_name.h"
#include "text/system_text.h"

namespace tavik {

using ControlId = int;

// Control notifications that reach the dialog.
enum class Notification {
  kClicked,    // a button was clicked (or an unchecked radio button took the focus)
  kSelChange,  // the user changed a combo box's selection
  kChange,     // an edit's text changed outside a data exchange
  kDropDown,   // a combo box's list is about to open; what the handler puts in it is shown
};

enum class BoxIcon { kWarning, kExclamation, kStop };

// What the window reports to the dialog. Every call runs to its end before the next one.
class WindowEvents {
 public:
  virtual void OnNotify(ControlId control, Notification code) = 0;
  virtual void OnTimerTick(int timer) = 0;
  virtual void OnOkCommand() = 0;      // Enter, unless a push button has the focus
  virtual void OnCancelCommand() = 0;  // Escape, the close box, Close in the system menu

 protected:
  ~WindowEvents() = default;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual void SetEventSink(WindowEvents* sink) = 0;

  // Combo boxes. Items keep the order in which they were added; programmatic selection and
  // emptying raise no notification; an index outside the list leaves no selection (-1).
  virtual void AddString(ControlId list, const Text& item) = 0;
  // An item that is a port's name, shown as the system spells it and given back byte for byte.
  virtual void AddPortName(ControlId list, const PortName& name) = 0;
  virtual void ResetContent(ControlId list) = 0;
  virtual void SetCurSel(ControlId list, int index) = 0;
  virtual int GetCurSel(ControlId list) const = 0;
  virtual int GetCount(ControlId list) const = 0;
  // Empty for a missing index; a port's name in the window's code page, what it lacks as '?'.
  virtual Text GetLBText(ControlId list, int index) const = 0;
  // The port's name an item carries; empty for a missing index or an item of the window's text.
  virtual PortName GetPortName(ControlId list, int index) const = 0;
  // The text shown while the pointer rests on an item (empty: none); it goes with the item. It may
  // carry the system's words (a port's path, what the system knows of its device) whole.
  virtual void SetItemTip(ControlId list, int index, const UnicodeText& tip) = 0;
  virtual UnicodeText GetItemTip(ControlId list, int index) const = 0;  // empty: a missing index
  // The text a combo box shows in place of an item while none is selected (the cue banner;
  // empty: none). Emptying the list keeps it.
  virtual void SetCueBanner(ControlId list, const Text& cue) = 0;
  virtual Text GetCueBanner(ControlId list) const = 0;

  // Radio buttons and check boxes. Setting a check raises no notification.
  virtual void SetCheck(ControlId button, bool checked) = 0;
  virtual bool GetCheck(ControlId button) const = 0;

  // Any control.
  virtual bool HasControl(ControlId control) const = 0;
  virtual void EnableWindow(ControlId control, bool enable) = 0;
  virtual bool IsWindowEnabled(ControlId control) const = 0;
  // Outside a data exchange, a change of an edit's text raises kChange.
  virtual void SetWindowText(ControlId control, const Text& text) = 0;
  virtual Text GetWindowText(ControlId control) const = 0;
  // A radio button that takes the focus while unchecked reports kClicked on itself.
  virtual void SetFocus(ControlId control) = 0;
  virtual ControlId GetFocus() const = 0;  // 0 when no control has it
  virtual void SelectAllText(ControlId edit) = 0;
  virtual bool IsAllTextSelected(ControlId edit) const = 0;

  // Spin controls: the range their arrows step the buddy's number within.
  virtual void SetRange(ControlId spin, int lower, int upper) = 0;

  // While notifications are locked (a data exchange runs), no notification reaches the sink.
  virtual void LockNotifications(bool locked) = 0;

  // Modal: returns when the user has closed the box. The text may carry the system's own words
  // (file names, reasons) beside the window's, whole. Timer ticks still arrive meanwhile. A box
  // shows the ordinary cursor, also while the wait cursor is on.
  virtual void MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) = 0;

  // The busy cursor over the window, while an exchange keeps the user waiting; nests.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Timer `timer` ticks every `periodMs` until killed; setting it again restarts it; killing a
  // timer that does not run does nothing.
  virtual void SetTimer(int timer, unsigned periodMs) = 0;
  virtual void KillTimer(int timer) = 0;

  // The window's big and small icon, by icon resource number.
  virtual void SetIcon(int iconResource, bool big) = 0;

  // Ends the modal dialog.
  virtual void EndDialog(int result) = 0;
};

// Locks notifications for its lifetime; nests.
class NotificationLock {
 public:
  explicit NotificationLock(Window& window) : window_(window) { window_.LockNotifications(true); }
  ~NotificationLock() { window_.LockNotifications(false); }
  NotificationLock(const NotificationLock&) = delete;
  NotificationLock& operator=(const NotificationLock&) = delete;

 private:
  Window& window_;
};

// Shows the busy cursor for its lifetime, so that every way out of an exchange restores it.
class WaitCursor {
 public:
  explicit WaitCursor(Window& window) : window_(window) { window_.BeginWaitCursor(); }
  ~WaitCursor() { window_.EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Window& window_;
};

}  // namespace tavik
