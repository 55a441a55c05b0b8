// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog window on Qt Widgets, built from a dialog template (gui/template_widgets.*): the
// window operations with the platform effects the handlers rely on (see window_seam/window.h). The
// user's input reaches the dialog through gui/input_routing.*.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "dialog_template/dialog_template.h"
#include "gui/busy_cursor.h"
#include "gui/input_routing.h"
#include "gui/message_box.h"
#include "gui/template_widgets.h"
#include "gui/window_clock.h"
#include "window_seam/window.h"

class QDialog;
class QTimer;
class QWidget;

namespace tavik {

class DialogWidget;

class QtWindow final : public Window {
 public:
  explicit QtWindow(const res::DialogTemplate& tmpl = res::MainDialogTemplate());
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  // Window
  void SetEventSink(WindowEvents* sink) override { routing_.SetSink(sink); }
  void AddString(ControlId list, const Text& item) override;
  void AddPortName(ControlId list, const PortName& name) override;
  void ResetContent(ControlId list) override;
  void SetCurSel(ControlId list, int index) override;
  int GetCurSel(ControlId list) const override;
  int GetCount(ControlId list) const override;
  Text GetLBText(ControlId list, int index) const override;
  PortName GetPortName(ControlId list, int index) const override;
  void SetItemTip(ControlId list, int index, const UnicodeText& tip) override;
  UnicodeText GetItemTip(ControlId list, int index) const override;
  void SetCueBanner(ControlId list, const Text& cue) override;
  Text GetCueBanner(ControlId list) const override;
  void SetCheck(ControlId button, bool checked) override;
  bool GetCheck(ControlId button) const override;
  bool HasControl(ControlId control) const override;
  void EnableWindow(ControlId control, bool enable) override;
  bool IsWindowEnabled(ControlId control) const override;
  void SetWindowText(ControlId control, const Text& text) override;
  Text GetWindowText(ControlId control) const override;
  void SetFocus(ControlId control) override;
  ControlId GetFocus() const override;
  void SelectAllText(ControlId edit) override;
  bool IsAllTextSelected(ControlId edit) const override;
  void SetRange(ControlId spin, int lower, int upper) override;
  void LockNotifications(bool locked) override { routing_.LockNotifications(locked); }
  void MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) override;
  void SetTimer(int timer, unsigned periodMs) override;
  void KillTimer(int timer) override;
  void SetIcon(int iconResource, bool big) override;
  void EndDialog(int result) override;
  void BeginWaitCursor() override { busyCursor_.Begin(); }
  void EndWaitCursor() override { busyCursor_.End(); }

  // The clock the dialog's exchanges wait on: the window lives on while they wait, the user's
  // input meanwhile is dropped, and a close cancels the exchange and ends the dialog after it.
  WindowClock& WaitClock() { return clock_; }

  // Runs a handler that no control's event started (a shortcut's) as the handlers of the
  // window's events run: not while an exchange waits, and a close meanwhile ends the dialog once
  // the handler has returned.
  void RunCommand(const std::function<void()>& handler) {
    routing_.Deliver([&handler](WindowEvents&) { handler(); });
  }

  // Replaces the box shown by MessageBox (ShowMessageBox unless replaced).
  void SetBoxPresenter(BoxPresenter presenter) { presenter_ = std::move(presenter); }

  // Shows the window centred on the screen, without waiting for it to end.
  void Show();
  // Shows the window and runs it modally until EndDialog; returns EndDialog's result.
  int Exec();

  QDialog& Dialog();
  // The widget of a control: for a spin control its arrows. nullptr for an unknown identifier.
  QWidget* Widget(ControlId control) const;
  // The object name of a window timer's QTimer, a child of the dialog.
  static QString TimerName(int timer);

  // EndDialog's result, once it has been called: the window has ended, or ends as soon as the
  // box or exchange it waits in returns.
  std::optional<int> EndResult() const { return endResult_; }

 private:
  WindowControl& At(ControlId id);
  const WindowControl& At(ControlId id) const;

  std::unique_ptr<DialogWidget> dialog_;
  WindowControls controls_;
  BoxPresenter presenter_;
  std::map<int, QTimer*> timers_;  // children of the dialog; stopped, never deleted, when killed
  std::optional<int> endResult_;
  WindowClock clock_;
  InputRouting routing_;
  BusyCursor busyCursor_;
};

}  // namespace tavik
