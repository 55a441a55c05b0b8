// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/memory_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dialog_template/control_ids.h"
#include "window_seam/data_exchange.h"

namespace tavik {

using res::ControlKind;

// Keeps the state of a dialog's controls in memory and plays both sides of it: the program's calls
// read and change the controls, while the User methods do what a person's input would do. Both
// sides find a control through At(), which throws on an id the template did not give. Control
// events go out through Notify() before the call returns, so a handler may have changed the
// controls by then. Template entries with the static label id are left out and cannot be looked
// up.
MemoryWindow::MemoryWindow(const res::DialogTemplate& tmpl) : groups_(tmpl) {
  for (const auto& c : tmpl.controls) {
    if (c.id == res::kStaticLabel)
      continue;
    Control control;
    control.kind = c.kind;
    control.text = Text(c.text);
    control.buddy = c.buddy;
    controls_.emplace(c.id, std::move(control));
  }
}

MemoryWindow::Control& MemoryWindow::At(ControlId id) {
  auto it = controls_.find(id);
  if (it == controls_.end())
    throw std::out_of_range("no control " + std::to_string(id));
  return it->second;
}

// Casting const away lets both overloads share one lookup; the other At() only finds the entry or
// throws, so nothing is modified.
const MemoryWindow::Control& MemoryWindow::At(ControlId id) const {
  return const_cast<MemoryWindow*>(this)->At(id);
}

// Commands and timer ticks need a receiver, so a missing sink throws here, where Notify() would
// quietly drop the event.
WindowEvents& MemoryWindow::Sink() {
  if (sink_ == nullptr)
    throw std::logic_error("window has no event sink");
  return *sink_;
}

void MemoryWindow::Notify(ControlId id, Notification code) {
  // The lock is a depth: after two locks, one unlock leaves 1 and events are still dropped. They
  // are not queued for later.
  if (lockDepth_ > 0 || sink_ == nullptr)
    return;
  sink_->OnNotify(id, code);
}

void MemoryWindow::AddString(ControlId list, const Text& item) {
  auto& c = At(list);
  c.items.push_back(item);
  // The three vectors must grow and be cleared together, since one index serves all of them and
  // each getter checks it against its own vector only.
  c.portNames.emplace_back();
  c.tips.emplace_back();
}

void MemoryWindow::AddPortName(ControlId list, const PortName& name) {
  auto& c = At(list);
  c.items.push_back(Utf8ToCp1251(name.utf8()));  // as a window in its code page shows it
  c.portNames.push_back(name);
  c.tips.emplace_back();
}

void MemoryWindow::ResetContent(ControlId list) {
  auto& c = At(list);
  c.items.clear();
  c.portNames.clear();
  c.tips.clear();
  // An index kept from the old items would point past the emptied list, or at an unrelated item
  // once it is filled again.
  c.selection = -1;
}

void MemoryWindow::SetCurSel(ControlId list, int index) {
  auto& c = At(list);
  // An index outside the list clears the selection: with 3 items, 0 to 2 are kept, while 3 gives
  // -1. No kSelChange is sent; only UserSelect() reports one.
  c.selection = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
}

int MemoryWindow::GetCurSel(ControlId list) const {
  return At(list).selection;
}

int MemoryWindow::GetCount(ControlId list) const {
  return static_cast<int>(At(list).items.size());
}

Text MemoryWindow::GetLBText(ControlId list, int index) const {
  const auto& c = At(list);
  // This also covers the -1 that GetCurSel() gives when nothing is selected.
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    return {};
  return c.items[static_cast<std::size_t>(index)];
}

PortName MemoryWindow::GetPortName(ControlId list, int index) const {
  const auto& c = At(list);
  if (index < 0 || index >= static_cast<int>(c.portNames.size()))
    return {};
  return c.portNames[static_cast<std::size_t>(index)];
}

void MemoryWindow::SetItemTip(ControlId list, int index, const UnicodeText& tip) {
  auto& c = At(list);
  if (index >= 0 && index < static_cast<int>(c.tips.size()))
    c.tips[static_cast<std::size_t>(index)] = tip;
}

UnicodeText MemoryWindow::GetItemTip(ControlId list, int index) const {
  const auto& c = At(list);
  if (index < 0 || index >= static_cast<int>(c.tips.size()))
    return {};
  return c.tips[static_cast<std::size_t>(index)];
}

void MemoryWindow::SetCueBanner(ControlId list, const Text& cue) {
  At(list).cue = cue;
}

Text MemoryWindow::GetCueBanner(ControlId list) const {
  return At(list).cue;
}

void MemoryWindow::SetCheck(ControlId button, bool checked) {
  At(button).checked = checked;
}

bool MemoryWindow::GetCheck(ControlId button) const {
  return At(button).checked;
}

bool MemoryWindow::HasControl(ControlId control) const {
  return controls_.count(control) != 0;
}

void MemoryWindow::EnableWindow(ControlId control, bool enable) {
  At(control).enabled = enable;
}

bool MemoryWindow::IsWindowEnabled(ControlId control) const {
  return At(control).enabled;
}

void MemoryWindow::SetWindowText(ControlId control, const Text& text) {
  auto& c = At(control);
  // Compared before the text is overwritten. An edit reports kChange only for a different text, so
  // a handler that writes the same text back does not call itself again.
  const bool changed = c.text != text;
  c.text = text;
  c.allSelected = false;
  if (changed && c.kind == ControlKind::kEdit)
    Notify(control, Notification::kChange);
}

Text MemoryWindow::GetWindowText(ControlId control) const {
  return At(control).text;
}

void MemoryWindow::SetFocus(ControlId control) {
  const auto& c = At(control);
  focus_ = control;
  // The focus has already moved when the handler runs. Whether this counts as a click is decided
  // from the button's present check, which stays as it is.
  if (groups_.FocusReportsClick(control, c.checked))
    Notify(control, Notification::kClicked);
}

void MemoryWindow::SelectAllText(ControlId edit) {
  At(edit).allSelected = true;
}

bool MemoryWindow::IsAllTextSelected(ControlId edit) const {
  return At(edit).allSelected;
}

void MemoryWindow::SetRange(ControlId spin, int lower, int upper) {
  auto& c = At(spin);
  c.lower = lower;
  c.upper = upper;
}

void MemoryWindow::MessageBox(const UnicodeText& text, const Text& caption, BoxIcon icon) {
  messages_.push_back(MessageRecord::Of(text, caption, icon));
  // While the callback runs the count is above zero, so WaitCursorShown() is false; a count also
  // allows for a box opened within a box.
  ++openBoxes_;
  if (onMessageBox)
    onMessageBox(messages_.back());
  --openBoxes_;
}

bool MemoryWindow::UserSelect(ControlId list, int index) {
  auto& c = At(list);
  if (c.kind != ControlKind::kComboBox || !c.enabled)
    return false;
  // The user opens the list to choose; its handler may fill it afresh first.
  focus_ = list;
  Notify(list, Notification::kDropDown);
  // Checked only after kDropDown, against the list as the handler left it: index 2 fails if the
  // refilled list has two items. The focus has moved by then even though the result is false.
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    return false;
  c.selection = index;
  Notify(list, Notification::kSelChange);
  return true;
}

bool MemoryWindow::UserDropDown(ControlId list) {
  auto& c = At(list);
  if (c.kind != ControlKind::kComboBox || !c.enabled)
    return false;
  focus_ = list;
  Notify(list, Notification::kDropDown);
  return true;
}

bool MemoryWindow::UserClick(ControlId button) {
  auto& c = At(button);
  if (!c.enabled)
    return false;
  switch (c.kind) {
    case ControlKind::kRadioButton:
      focus_ = button;
      // A click on one radio button can change the checks of others, so all of them are applied
      // before kClicked lets the handler read the group.
      for (const auto& [member, checked] : groups_.ChecksAfterClick(button))
        At(member).checked = checked;
      break;
    case ControlKind::kCheckBox:
      focus_ = button;
      c.checked = !c.checked;
      break;
    case ControlKind::kPushButton:
      focus_ = button;
      break;
    default:
      return false;
  }
  Notify(button, Notification::kClicked);
  return true;
}

bool MemoryWindow::UserType(ControlId edit, const Text& text) {
  auto& c = At(edit);
  if (c.kind != ControlKind::kEdit || !c.enabled)
    return false;
  focus_ = edit;
  // Typing the text that is already there sends no kChange, yet the call still returns true.
  SetWindowText(edit, text);
  return true;
}

bool MemoryWindow::UserStepSpin(ControlId spin, int steps) {
  auto& c = At(spin);
  if (c.kind != ControlKind::kSpin || !c.enabled || c.buddy == 0)
    return false;
  const auto current = ParseLeadingInt(GetWindowText(c.buddy)).value_or(c.lower);
  // Clamped before the step as well as after it: with a range of 1 to 10, a text of 50 and one
  // step down, 50 becomes 10 and then 9. Without this, 49 would be clamped to 10.
  const int clamped = std::min(std::max(current, c.lower), c.upper);
  const int next = std::min(std::max(clamped + steps, c.lower), c.upper);
  const auto text = std::to_string(next);
  // At a limit the text stays the same; skipping the write also keeps the edit's selected state,
  // which SetWindowText() clears.
  if (GetWindowText(c.buddy) != text)
    SetWindowText(c.buddy, text);
  return true;
}

void MemoryWindow::UserPressEnter() {
  auto it = controls_.find(focus_);
  // Uses find() because the focus starts as 0, which need not be a control, and At() would throw.
  // A disabled push button with the focus falls through to the OK command.
  if (it != controls_.end() && it->second.kind == ControlKind::kPushButton && it->second.enabled) {
    Notify(focus_, Notification::kClicked);
    return;
  }
  Sink().OnOkCommand();
}

bool MemoryWindow::FireTimer(int timer) {
  if (!IsTimerSet(timer))
    return false;
  // The timer stays set after the tick, so it can fire again until KillTimer().
  Sink().OnTimerTick(timer);
  return true;
}

unsigned MemoryWindow::TimerPeriod(int timer) const {
  auto it = timers_.find(timer);
  return it == timers_.end() ? 0 : it->second;
}

std::pair<int, int> MemoryWindow::SpinRange(ControlId spin) const {
  const auto& c = At(spin);
  return {c.lower, c.upper};
}

std::vector<Text> MemoryWindow::Items(ControlId list) const {
  return At(list).items;
}

void MemoryWindow::RestoreState(const MemoryWindow& saved) {
  // Equal counts, together with At() throwing on a missing id below, ensure that both windows hold
  // the same ids.
  if (saved.controls_.size() != controls_.size())
    throw std::logic_error("windows of different templates");
  for (auto& [id, control] : controls_)
    control = saved.At(id);  // element by element: the vectors keep their capacity
  lockDepth_ = saved.lockDepth_;
  focus_ = saved.focus_;
  timers_ = saved.timers_;
  waitCursorDepth_ = saved.waitCursorDepth_;
  openBoxes_ = saved.openBoxes_;
  bigIcon_ = saved.bigIcon_;
  smallIcon_ = saved.smallIcon_;
  endResult_ = saved.endResult_;
}

}  // namespace tavik
