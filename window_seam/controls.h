// SPDX-License-Identifier: GPL-3.0-or-later
// Control members of the dialog: a control identifier attached to the window by the first data
// exchange, with the operations the handlers use on that kind of control.
#pragma once

#include <cassert>

#include "window_seam/window.h"

namespace tavik {

class ControlRef {
 public:
  void Attach(Window& window, ControlId id) {
    window_ = &window;
    id_ = id;
  }
  bool IsAttached() const { return window_ != nullptr; }
  ControlId Id() const { return id_; }

  void EnableWindow(bool enable) { W().EnableWindow(id_, enable); }
  bool IsWindowEnabled() const { return W().IsWindowEnabled(id_); }
  void SetWindowText(const Text& text) { W().SetWindowText(id_, text); }
  Text GetWindowText() const { return W().GetWindowText(id_); }
  void SetFocus() { W().SetFocus(id_); }

 protected:
  Window& W() const {
    assert(window_ != nullptr && "control used before the first data exchange");
    return *window_;
  }

 private:
  Window* window_ = nullptr;
  ControlId id_ = 0;
};

// What every list does, whatever its items are.
class ListControl : public ControlRef {
 public:
  void ResetContent() { W().ResetContent(Id()); }
  void SetCurSel(int index) { W().SetCurSel(Id(), index); }
  int GetCurSel() const { return W().GetCurSel(Id()); }
  int GetCount() const { return W().GetCount(Id()); }
};

// A list of the window's own texts (Windows-1251).
class ComboBox : public ListControl {
 public:
  void AddString(const Text& item) { W().AddString(Id(), item); }
  Text GetLBText(int index) const { return W().GetLBText(Id(), index); }
  void SetCueBanner(const Text& cue) { W().SetCueBanner(Id(), cue); }
};

// The port list: the window's own first entry ("НЕТ"), then ports by their names, each with a
// tip. A port's name is the system's text: it goes in and comes out as a PortName, never as Text.
class PortList : public ListControl {
 public:
  void AddString(const Text& ownEntry) { W().AddString(Id(), ownEntry); }
  void AddPortName(const PortName& name) { W().AddPortName(Id(), name); }
  PortName GetPortName(int index) const { return W().GetPortName(Id(), index); }
  void SetItemTip(int index, const UnicodeText& tip) { W().SetItemTip(Id(), index, tip); }
};

class Button : public ControlRef {
 public:
  void SetCheck(bool checked) { W().SetCheck(Id(), checked); }
  bool GetCheck() const { return W().GetCheck(Id()); }
};

class SpinButton : public ControlRef {
 public:
  void SetRange(int lower, int upper) { W().SetRange(Id(), lower, upper); }
};

}  // namespace tavik
