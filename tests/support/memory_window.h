// SPDX-License-Identifier: GPL-3.0-or-later
// A window held in memory, built from the dialog template, with the platform's effects and
// nothing else: the tests drive the dialog through it as a user would, instantly and exactly.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dialog_template/dialog_template.h"
#include "window_seam/radio_groups.h"
#include "window_seam/window.h"

namespace tavik {

struct MessageRecord {
  Text text;         // in the window's code page, to compare with its literals
  std::string utf8;  // as the box shows it, whole
  Text caption;
  BoxIcon icon;

  static MessageRecord Of(const UnicodeText& text, const Text& caption, BoxIcon icon) {
    return {Utf8ToCp1251(text.utf8()), text.utf8(), caption, icon};
  }
};

class MemoryWindow : public Window {
 public:
  explicit MemoryWindow(const res::DialogTemplate& tmpl = res::MainDialogTemplate());

  // Window
  void SetEventSink(WindowEvents* sink) override { sink_ = sink; }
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
  ControlId GetFocus() const override { return focus_; }
  void SelectAllText(ControlId edit) override;
  bool IsAllTextSelected(ControlId edit) const override;
  void SetRange(ControlId spin, int lower, int upper) override;
  void LockNotifications(bool locked) override { lockDepth_ += locked ? 1 : -1; }
  void MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) override;
  void SetTimer(int timer, unsigned periodMs) override { timers_[timer] = periodMs; }
  void KillTimer(int timer) override { timers_.erase(timer); }
  void SetIcon(int iconResource, bool big) override {
    (big ? bigIcon_ : smallIcon_) = iconResource;
  }
  void EndDialog(int result) override { endResult_ = result; }
  void BeginWaitCursor() override { ++waitCursorDepth_; }
  void EndWaitCursor() override { --waitCursorDepth_; }

  // What a user does. Each returns false when the control is disabled or not of that kind, in
  // which case nothing happens.
  bool UserSelect(ControlId list, int index);  // kDropDown, selection change, then kSelChange
  bool UserDropDown(ControlId list);           // kDropDown, as the list opens
  bool UserClick(ControlId button);            // auto radio / check box behaviour, then kClicked
  bool UserType(ControlId edit, const Text& text);  // replaces the text, then kChange
  bool UserStepSpin(ControlId spin, int steps);     // arrows: +1 up, -1 down
  // Enter clicks the push button that has the focus; otherwise it is the dialog's OK command.
  void UserPressEnter();
  void UserPressEscape() { Sink().OnCancelCommand(); }
  // One tick of a running timer; false when the timer is not set.
  bool FireTimer(int timer);

  // What the platform recorded.
  const std::vector<MessageRecord>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  // Runs while a message box is "open", as the user would act before closing it.
  std::function<void(const MessageRecord&)> onMessageBox;
  bool IsTimerSet(int timer) const { return timers_.count(timer) != 0; }
  unsigned TimerPeriod(int timer) const;
  int BigIcon() const { return bigIcon_; }
  int SmallIcon() const { return smallIcon_; }
  std::optional<int> EndResult() const { return endResult_; }
  std::pair<int, int> SpinRange(ControlId spin) const;
  bool NotificationsLocked() const { return lockDepth_ > 0; }
  // The busy cursor is on and no box hides it.
  bool WaitCursorShown() const { return waitCursorDepth_ > 0 && openBoxes_ == 0; }
  std::vector<Text> Items(ControlId list) const;

  // Every control of the two windows (items, tips, selection, check, state and text) is the same.
  bool SameControls(const MemoryWindow& other) const { return controls_ == other.controls_; }
  // Takes everything the platform holds for the window from a window of the same template (the
  // controls, focus, timers, icons and counters); the event sink, the recorded boxes and
  // onMessageBox stay. Storage is reused, so a test can start again from a saved window cheaply.
  void RestoreState(const MemoryWindow& saved);

 private:
  struct Control {
    res::ControlKind kind = res::ControlKind::kLabel;
    std::vector<Text> items;
    std::vector<PortName> portNames;  // one for each item; empty for one of the window's texts
    std::vector<UnicodeText> tips;    // one for each item
    Text cue;
    int selection = -1;
    bool checked = false;
    bool enabled = true;
    bool allSelected = false;
    Text text;
    int lower = 0, upper = 100;
    ControlId buddy = 0;
    bool operator==(const Control&) const = default;
  };

  Control& At(ControlId id);
  const Control& At(ControlId id) const;
  WindowEvents& Sink();
  void Notify(ControlId id, Notification code);

  RadioGroups groups_;
  std::unordered_map<ControlId, Control> controls_;  // looked up on every call: no tree walk
  WindowEvents* sink_ = nullptr;
  int lockDepth_ = 0;
  ControlId focus_ = 0;
  std::map<int, unsigned> timers_;
  std::vector<MessageRecord> messages_;
  int waitCursorDepth_ = 0;
  int openBoxes_ = 0;
  int bigIcon_ = 0, smallIcon_ = 0;
  std::optional<int> endResult_;
};

}  // namespace tavik
